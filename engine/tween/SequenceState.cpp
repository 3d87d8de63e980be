#include "engine/tween/SequenceState.h"

#include <limits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/time/GameTime.h"
#include "engine/tween/TweenState.h"
#include "engine/tween/Tweens.h"

namespace engine {

namespace {
// As the single tweens: a step due within this much of its time counts as due.
constexpr double kDueEpsilon = 1e-6;

bool HasTween(const SequenceState::Step& s) {
  return s.tween.slot >= 0;
}

// The step's tween's target; null once it is gone.
Component* TargetOf(const SequenceState::Step& s) {
  const TweenState* t = Tweens::Find(s.tween);
  return t ? t->target : nullptr;
}
}  // namespace

SequenceState::SequenceState() : bornFrame(Time::frameCount()) {}

bool SequenceState::TargetGone() const {
  if (link && !link->object) return true;
  for (const Step& s : steps) {
    if (HasTween(s) && !TargetOf(s)) return true;
  }
  return false;
}

void SequenceState::Die() {
  active = false;
  onComplete = nullptr;
  for (Step& s : steps) {
    if (HasTween(s)) Tweens::Stop(s.tween, false);
    s.callback = nullptr;
  }
}

bool SequenceState::Advance(double dt) {
  if (!active) return false;
  if (TargetGone()) {
    Die();
    return false;
  }
  elapsed_ += dt;
  // Steps are in time order (Append and Join never place one before the last), so the first one
  // not yet due ends the walk. A callback or a completion may kill the sequence: check after each.
  bool allDone = true;
  for (size_t i = 0; i < steps.size(); ++i) {
    Step& s = steps[i];
    if (s.done) continue;
    if (elapsed_ + kDueEpsilon < s.at) {
      allDone = false;
      break;
    }
    if (HasTween(s)) {
      const double local = elapsed_ - s.at;
      const double delta = local - s.consumed;
      s.consumed = local;
      TweenState* tween = Tweens::Find(s.tween);
      if (tween && tween->Advance(delta)) {
        s.done = true;
        TweenState::RunCompletion(Tweens::TakeCompletion(s.tween));
      } else if (!tween || !tween->active) {
        if (!tween || !tween->target) {  // its target went in this very step
          Die();
          return false;
        }
        s.done = true;  // killed on its own: the sequence goes on without it
      } else {
        allDone = false;
      }
    } else {
      s.done = true;
      std::function<void()> callback = std::move(s.callback);
      TweenState::RunCompletion(callback);
    }
    if (!active) return false;
  }
  if (!allDone || elapsed_ + kDueEpsilon < end) return false;
  active = false;
  return true;
}

bool SequenceState::Stop(bool complete) {
  if (!active) return false;
  if (!complete || TargetGone()) {
    Die();
    return false;
  }
  for (size_t i = 0; i < steps.size() && active; ++i) {
    Step& s = steps[i];
    if (s.done) continue;
    s.done = true;
    if (HasTween(s)) {
      Tweens::Stop(s.tween, true);
    } else {
      std::function<void()> callback = std::move(s.callback);
      TweenState::RunCompletion(callback);
    }
  }
  if (!active) return false;  // a callback killed it meanwhile
  active = false;
  return true;
}

std::function<void()> SequenceState::TakeCompletion() {
  std::function<void()> callback = std::move(onComplete);
  onComplete = nullptr;
  return callback;
}

bool SequenceState::Involves(const Component* component, const GameObject* object) const {
  auto matches = [&](const Component* c) {
    if (!c) return false;
    return component ? c == component : c->gameObject() == object;
  };
  if (link && link->object) {
    const Object* o = link->object;
    if (component ? o == component : o == object) return true;
    if (!component && matches(dynamic_cast<const Component*>(o))) return true;
  }
  for (const Step& s : steps) {
    if (HasTween(s) && matches(TargetOf(s))) return true;
  }
  return false;
}

size_t SequenceState::LiveTweens() const {
  size_t n = 0;
  for (const Step& s : steps) {
    const TweenState* t = HasTween(s) && !s.done ? Tweens::Find(s.tween) : nullptr;
    if (t && t->active && t->target) ++n;
  }
  return n;
}

}  // namespace engine
