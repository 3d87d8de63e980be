#pragma once
// The frame loop. One frame, in this order: pointer and key events; first-frame callbacks;
// frame updates; due timers and delayed calls; tweens; late updates (layout); the immediate-mode
// GUI pass; end-of-frame destroys. Rendering follows, by the front end.
#include <functional>

namespace engine {

class Runtime {
 public:
  static void Frame(float dt);
  // Game seconds from now until something is due to change by itself: 0 while a tween or
  // sequence runs, else until the next timer, delayed call or routine wait ends; infinity when
  // nothing is waiting. A behaviour's frame update is not counted: it is polled, not scheduled.
  static double SecondsToNextChange();
  // Ends a run: destroys the scene and forgets timers, tweens, input state and game time. A set
  // wall clock keeps its reading.
  static void Reset();
  // Calls hook at the end of every Reset, so that values a program start gives (static totals,
  // caches) are given again when a scripted restart begins a new run. Returns true, so that an
  // owner can register from a static initialiser.
  static bool AddResetHook(std::function<void()> hook);
};

}  // namespace engine
