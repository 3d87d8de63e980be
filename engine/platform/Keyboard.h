#pragma once
// Keys held down, fed by the driver or the window front end.
namespace engine {

enum class KeyCode { Backspace = 8, Escape = 27 };

class Keyboard {
 public:
  static bool GetKey(KeyCode key);
  static void SetKeyDown(KeyCode key, bool down);
};

}  // namespace engine
