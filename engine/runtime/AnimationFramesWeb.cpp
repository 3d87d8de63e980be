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

void OneFrame() {
  Driven& d = TheDriven();
  d.pacer->Turn();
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
