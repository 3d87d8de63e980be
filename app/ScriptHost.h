#pragma once
// What a script drives: the running game, frame by frame.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  virtual void StepFrame() = 0;
  virtual bool QuitRequested() const = 0;
  // Ends the run and starts a new one on the same data folder.
  virtual bool Restart(std::string& error) = 0;
  virtual bool Screenshot(const std::string& file, std::string& error) = 0;
  // Where an object's centre is on the screen (pixels, origin bottom-left).
  virtual engine::Vector2 ScreenPointOf(engine::GameObject& object) const = 0;
  // Hands the run to the window's own loop, played by a person, until the game quits; false
  // with the reason when there is no window.
  virtual bool Play(std::string& error) = 0;
};
