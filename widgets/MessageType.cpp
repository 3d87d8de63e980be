/*
 * Turns message types into printable text.
 */
#include "widgets/MessageType.h"

std::string MessageTypeName(MessageType type) {
  switch (type) {
    case MessageType::Stop:
      return "Stop";
  }
  // A cast 7 comes out as "7".
  return std::to_string(static_cast<int>(type));
}
