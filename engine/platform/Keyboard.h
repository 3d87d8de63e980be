#pragma once
// Keys held down, fed by the driver or the window front end.
namespace engine {

enum class KeyCode { Backspace = 8, Escape = 27, M = 109 };

class Keyboard {
 public:
  static bool GetKey(KeyCode key);
  // True in the frame a key went down: a press that came between two frames counts in the next.
  // A held key's repeats are no new press.
  static bool GetKeyDown(KeyCode key);
  static void SetKeyDown(KeyCode key, bool down);
  // The frame loop, at each frame's end: the presses it saw are old.
  static void EndFrame();
};

}  // namespace engine
