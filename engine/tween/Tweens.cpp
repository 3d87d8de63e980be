#include "engine/tween/Tweens.h"

#include <vector>

#include "engine/core/Component.h"
#include "engine/time/GameTime.h"
#include "engine/tween/TweenState.h"

namespace engine {

namespace {
std::vector<std::shared_ptr<TweenState>>& Live() {
  static std::vector<std::shared_ptr<TweenState>> live;
  return live;
}

template <class Match>
int KillWhere(Match&& match) {
  int killed = 0;
  for (const auto& t : Live()) {
    if (!t->active) continue;
    Component* c = t->TargetComponent();
    if (c && match(*c)) {
      t->Stop(false);
      ++killed;
    }
  }
  return killed;
}
}  // namespace

void Tweens::Tick(float dt) {
  auto& live = Live();
  const long frame = Time::frameCount();
  const size_t count = live.size();
  // Callbacks may add tweens (appended, left for the next tick), kill tweens, or clear them all.
  for (size_t i = 0; i < count && i < live.size(); ++i) {
    TweenState* t = live[i].get();
    if (!t->active || t->bornFrame == frame) continue;
    if (t->Advance(dt)) {
      std::shared_ptr<TweenState> keep = live[i];
      TweenState::RunCompletion(t->TakeCompletion());
    }
  }
  std::erase_if(live, [](const std::shared_ptr<TweenState>& t) { return !t->active; });
}

void Tweens::Clear() {
  for (const auto& t : Live()) t->Stop(false);
  Live().clear();
}

void Tweens::Add(std::shared_ptr<TweenState> tween) {
  Live().push_back(std::move(tween));
}

int Tweens::KillTarget(const Component* target) {
  if (!target) return 0;
  return KillWhere([target](const Component& c) { return &c == target; });
}

int Tweens::KillObject(const GameObject* object) {
  if (!object) return 0;
  return KillWhere([object](const Component& c) { return c.gameObject() == object; });
}

size_t Tweens::ActiveCount() {
  size_t n = 0;
  for (const auto& t : Live()) {
    if (t->active && t->TargetComponent()) ++n;
  }
  return n;
}

}  // namespace engine
