/*
 * Switches a scripted component on and off and gives it timers and routines. Flag changes reach
 * the scene only for an object active in it, while timers and routine steps go to the shared
 * TimerQueue under the component's life block, which ties them to its lifetime.
 */
#include "engine/core/Behaviour.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/time/TimerQueue.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive object only the flag changes; activation wakes and enables it later.
  if (!gameObject() || !gameObject()->IsInScene() || !gameObject()->activeInHierarchy()) return;
  if (enabled) {
    Scene::Current().EnableBehaviour(*this);
  } else {
    Scene::Current().DisableBehaviour(*this);
  }
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->IsInScene() && gameObject()->activeInHierarchy();
}

int Behaviour::InvokeRepeating(std::function<void()> call, float firstDelay, float period) {
  return TimerQueue::Instance().AddRepeating(Life(), std::move(call), firstDelay, period);
}

int Behaviour::Invoke(std::function<void()> call, float delay) {
  return TimerQueue::Instance().AddDelayed(Life(), std::move(call), delay);
}

void Behaviour::CancelInvoke(int id) {
  TimerQueue::Instance().Cancel(id);
}

void Behaviour::CancelInvoke() {
  TimerQueue::Instance().CancelOwnedBy(this);
}

namespace {
// Resumes a routine now and schedules its next step; the shared frame goes when the owner does.
void Step(const std::shared_ptr<LifeBlock>& owner, const std::shared_ptr<Routine>& routine) {
  // The life block can outlive its object, so a step that fires after the owner's destruction
  // returns here and lets go of the routine.
  if (!owner->object) return;
  bool running = false;
  try {
    running = routine->Resume();
  } catch (const std::exception& e) {
    if (auto* b = dynamic_cast<Behaviour*>(owner->object)) {
      // The bare throw rethrows the exception still being handled, so SafeCall meets the original
      // one. The return below schedules no further step, which ends the routine.
      Scene::SafeCall(*b, "routine", [&] { throw; });
    }
    return;
  }
  if (!running) return;
  TimerQueue::Instance().AddDelayed(
      owner, [owner, routine] { Step(owner, routine); }, routine->PendingWait());
}
}  // namespace

void Behaviour::StartRoutine(Routine routine) {
  auto shared = std::make_shared<Routine>(std::move(routine));
  // The first step runs at once, inside this call.
  Step(Life(), shared);
}

}  // namespace engine
