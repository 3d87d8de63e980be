#pragma once
// What can be sent over the message bus.
#include <string>

enum class MessageType : int { Stop = 0 };

// The member's name, as the bus's error texts print it; a value that is no member is written as
// its number.
std::string MessageTypeName(MessageType type);
