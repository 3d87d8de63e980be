/*
 * Keeps the held keys in one process-wide set, so repeated key-downs collapse and a single key-up
 * releases the key.
 */
#include "engine/platform/Keyboard.h"

#include <set>

namespace engine {

namespace {
std::set<KeyCode>& Held() {
  static std::set<KeyCode> held;
  return held;
}
}  // namespace

bool Keyboard::GetKey(KeyCode key) {
  return Held().count(key) > 0;
}

void Keyboard::SetKeyDown(KeyCode key, bool down) {
  if (down) {
    Held().insert(key);
  } else {
    Held().erase(key);
  }
}

}  // namespace engine
