/*
 * Tracks held keys and new presses in two shared sets; EndFrame empties only the presses.
 */
#include "engine/platform/Keyboard.h"

#include <set>

namespace engine {

namespace {
struct Keys {
  std::set<KeyCode> held, pressed;
};

Keys& State() {
  static Keys keys;
  return keys;
}
}  // namespace

bool Keyboard::GetKey(KeyCode key) {
  return State().held.count(key) > 0;
}

bool Keyboard::GetKeyDown(KeyCode key) {
  return State().pressed.count(key) > 0;
}

void Keyboard::SetKeyDown(KeyCode key, bool down) {
  Keys& keys = State();
  if (down) {
    if (keys.held.insert(key).second) keys.pressed.insert(key);
  } else {
    // The press stays in pressed, so a key tapped and released within one frame still reaches
    // GetKeyDown.
    keys.held.erase(key);
  }
}

void Keyboard::EndFrame() {
  State().pressed.clear();
}

}  // namespace engine
