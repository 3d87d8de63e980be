/*
 * Steps and resets engine-wide state held in singletons and statics, so a new run starts clean
 * only after Reset has emptied each of them.
 */
#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Gui.h"
#include "engine/platform/Keyboard.h"
#include "engine/runtime/FrameTimes.h"
#include "engine/time/GameTime.h"
#include "engine/time/TimerQueue.h"
#include "engine/time/WallClock.h"
#include "engine/tween/Tweens.h"

namespace engine {

namespace {
// A function-local static is built on first call, so a static initialiser in another source file
// can register before this file's own statics exist.
std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

bool Runtime::AddResetHook(std::function<void()> hook) {
  ResetHooks().push_back(std::move(hook));
  return true;
}

void Runtime::Frame(float dt) {
  // Lives until Frame returns, so the recorded time covers every phase below but not the drawing.
  FrameTimes::Scope timing;
  Time::BeginFrame(dt);
  Scene& scene = Scene::Current();
  EventSystem::Instance().ProcessEvents();
  scene.RunStarts();
  scene.RunUpdates();
  TimerQueue::Instance().Tick();
  Tweens::Tick(dt);
  scene.RunLateUpdates();
  Gui::RunPasses([&scene] { scene.RunGUI(); });
  scene.FlushDestroys();
  Keyboard::EndFrame();
}

double Runtime::SecondsToNextChange() {
  if (Tweens::AnyActive()) return 0;
  // An overdue timer counts as due now: due at 12.0 with the clock at 12.5 gives 0, not -0.5.
  return std::max(0.0, TimerQueue::Instance().NextDue() - Time::timeAsDouble());
}

void Runtime::Reset() {
  Scene::Current().Clear();
  TimerQueue::Instance().Clear();
  Tweens::Clear();
  EventSystem::Instance().Reset();
  Gui::Reset();
  WallClock::BeforeGameTimeReset();
  Time::Reset();
  for (const auto& hook : ResetHooks()) hook();
}

}  // namespace engine
