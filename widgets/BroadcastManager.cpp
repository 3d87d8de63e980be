/*
 * The part of the bus that does not depend on the callback types: the shared table, the signature
 * names and the exceptions. The templates in the header look up and change entries through Dict,
 * and call the Throw functions when a check fails, before they touch the stored callbacks.
 */
#include "widgets/BroadcastManager.h"

#include <cxxabi.h>

#include <cstdlib>

namespace {
// The demangler allocates its result with malloc, so it is copied into the string before being
// freed. On failure the raw type name is used.
std::string Demangled(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string text = (status == 0 && name) ? name : type.name();
  std::free(name);
  return text;
}
}  // namespace

// Built on first use, so a listener added during static initialisation still finds a constructed
// map.
std::map<MessageType, BroadcastManager::Entry>& BroadcastManager::Dict() {
  static std::map<MessageType, Entry> messageDict;
  return messageDict;
}

// After this a broadcast or a removal finds no entry and returns quietly.
void BroadcastManager::Init() {
  Dict().clear();
}

// The types int and bool give "Callback(int, bool)"; an empty list gives "Callback()".
std::string BroadcastManager::SignatureName(std::initializer_list<const std::type_info*> args) {
  std::string name = "Callback(";
  bool first = true;
  for (const std::type_info* arg : args) {
    if (!first) name += ", ";
    first = false;
    name += Demangled(*arg);
  }
  name += ")";
  return name;
}

void BroadcastManager::ThrowAddMismatch(MessageType type, const Entry& entry,
                                        const std::string& adding) {
  throw ListenerException("Attempting to add listener with inconsistent signature for event type " +
                          MessageTypeName(type) + ". Current listeners have type " +
                          entry.signatureName + " and listener being added has type " + adding);
}

void BroadcastManager::ThrowAddEmpty(MessageType type) {
  throw ListenerException("Attempting to add an empty listener for event type " +
                          MessageTypeName(type) + ", which already has listeners");
}

// Reached when an entry exists with a count of zero, as after adding an empty callback to an
// unused type; with no entry, removal just returns.
void BroadcastManager::ThrowRemoveFromNone(MessageType type) {
  throw ListenerException("Attempting to remove listener with for event type \"" +
                          MessageTypeName(type) + "\" but current listener is null.");
}

void BroadcastManager::ThrowRemoveMismatch(MessageType type, const Entry& entry,
                                           const std::string& removing) {
  throw ListenerException(
      "Attempting to remove listener with inconsistent signature for event type " +
      MessageTypeName(type) + ". Current listeners have type " + entry.signatureName +
      " and listener being removed has type " + removing);
}

void BroadcastManager::ThrowBroadcastMismatch(MessageType type) {
  throw BroadcastException("Broadcasting message \"" + MessageTypeName(type) +
                           "\" but listeners have a different signature than the broadcaster.");
}
