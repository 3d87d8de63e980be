#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Gui.h"
#include "engine/runtime/FrameTimes.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/GameTime.h"
#include "engine/time/TimerQueue.h"
#include "engine/time/WallClock.h"
#include "engine/tween/Tweens.h"

namespace engine {

namespace {
std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

// The store's log is copied into its database (a checkpoint, which waits for the disk) only on a
// frame at a calm moment: no input and nothing moving for this long.
constexpr double kCalmSeconds = 1.0;
double lastActivity = 0;

void CheckpointWhenCalm(bool acting) {
  const double now = Time::timeAsDouble();
  if (acting || Tweens::AnyActive() || now < lastActivity) {
    lastActivity = now;
    return;
  }
  if (now - lastActivity >= kCalmSeconds && KeyValueStore::WantsCheckpoint()) {
    KeyValueStore::Flush();
  }
}
}  // namespace

bool Runtime::AddResetHook(std::function<void()> hook) {
  ResetHooks().push_back(std::move(hook));
  return true;
}

void Runtime::Frame(float dt) {
  FrameTimes::Scope timing;
  Time::BeginFrame(dt);
  Scene& scene = Scene::Current();
  const bool acting = EventSystem::Instance().PlayerActing();
  EventSystem::Instance().ProcessEvents();
  scene.RunStarts();
  scene.RunUpdates();
  TimerQueue::Instance().Tick();
  Tweens::Tick(dt);
  scene.RunLateUpdates();
  Gui::RunPasses([&scene] { scene.RunGUI(); });
  scene.FlushDestroys();
  CheckpointWhenCalm(acting);
}

double Runtime::SecondsToNextChange() {
  if (Tweens::AnyActive()) return 0;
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
  lastActivity = 0;
  for (const auto& hook : ResetHooks()) hook();
}

}  // namespace engine
