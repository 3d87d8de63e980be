#pragma once
// The browser's frame loop: a page may not loop on its own, so the browser calls a turn of the
// frame pacer on each of its animation frames (and on none while the tab is hidden). The pacer
// decides, as in a window, which game steps are due by then and whether the frame is drawn.
#include <functional>

#include "engine/runtime/FramePacer.h"

namespace engine {

class AnimationFrames {
 public:
  // Turns the pacer on each animation frame from now on, until `running` answers false after a
  // turn; returns at once. The pacer and whatever it drives must outlive the loop.
  static void Run(FramePacer& pacer, std::function<bool()> running);
};

}  // namespace engine
