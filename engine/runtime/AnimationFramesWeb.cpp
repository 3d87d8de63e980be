#include "engine/runtime/AnimationFrames.h"

#include <emscripten.h>

#include <utility>

namespace engine {

namespace {

struct Driven {
  FramePacer* pacer = nullptr;
  std::function<bool()> running;
};

Driven& TheDriven() {
  static Driven driven;
  return driven;
}

// The page's figures: when the first frame was done (milliseconds since the navigation), and,
// while the page has asked for them with Module.turnTimes = [], how long each turn took.
EM_JS(void, tankmerge_turn_done, (double started, double ended), {
  if (!("firstFrame" in Module)) Module.firstFrame = ended;
  if (Module.turnTimes) Module.turnTimes.push(ended - started);
});

void OneFrame() {
  Driven& d = TheDriven();
  const double started = emscripten_get_now();
  d.pacer->Turn();
  tankmerge_turn_done(started, emscripten_get_now());
  if (!d.running()) emscripten_cancel_main_loop();
}

}  // namespace

void AnimationFrames::Run(FramePacer& pacer, std::function<bool()> running) {
  TheDriven() = Driven{&pacer, std::move(running)};
  // 0 frames a second: the browser's requestAnimationFrame paces the calls. The call returns,
  // so the game's objects stay where they are and main ends with the page still running.
  emscripten_set_main_loop(OneFrame, 0, 0);
}

}  // namespace engine
