#pragma once
// The frame loop. One frame, in this order: pointer and key events; first-frame callbacks;
// frame updates; due timers and delayed calls; tweens; the immediate-mode GUI pass; end-of-frame
// destroys. Rendering follows, by the front end.
namespace engine {

class Runtime {
 public:
  static void Frame(float dt);
  // Ends a run: destroys the scene and forgets timers, tweens, input state and game time. A set
  // wall clock keeps its reading.
  static void Reset();
};

}  // namespace engine
