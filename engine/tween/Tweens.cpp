#include "engine/tween/Tweens.h"

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/time/GameTime.h"
#include "engine/tween/SequenceState.h"
#include "engine/tween/TweenState.h"

namespace engine {

namespace {
std::vector<std::shared_ptr<TweenState>>& Live() {
  static std::vector<std::shared_ptr<TweenState>> live;
  return live;
}

std::vector<std::shared_ptr<SequenceState>>& LiveSequences() {
  static std::vector<std::shared_ptr<SequenceState>> live;
  return live;
}

// A tween a sequence took over is the sequence's to move on and to stop.
bool OwnedByRunner(const TweenState& t) {
  return t.active && !t.sequenced;
}

template <class Match>
int KillWhere(Match&& match) {
  int killed = 0;
  for (const auto& t : Live()) {
    if (!OwnedByRunner(*t)) continue;
    Component* c = t->TargetComponent();
    if (c && match(*c)) {
      t->Stop(false);
      ++killed;
    }
  }
  return killed;
}

int KillSequences(const Component* component, const GameObject* object) {
  int killed = 0;
  for (const auto& s : LiveSequences()) {
    if (s->active && s->Involves(component, object)) {
      s->Stop(false);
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
    if (!OwnedByRunner(*t) || t->bornFrame == frame) continue;
    if (t->Advance(dt)) {
      std::shared_ptr<TweenState> keep = live[i];
      TweenState::RunCompletion(t->TakeCompletion());
    }
  }
  std::erase_if(live, [](const std::shared_ptr<TweenState>& t) { return !OwnedByRunner(*t); });

  auto& sequences = LiveSequences();
  const size_t sequenceCount = sequences.size();
  for (size_t i = 0; i < sequenceCount && i < sequences.size(); ++i) {
    SequenceState* s = sequences[i].get();
    if (!s->active || s->bornFrame == frame) continue;
    std::shared_ptr<SequenceState> keep = sequences[i];
    if (s->Advance(dt)) TweenState::RunCompletion(s->TakeCompletion());
  }
  std::erase_if(sequences, [](const std::shared_ptr<SequenceState>& s) { return !s->active; });
}

void Tweens::Clear() {
  for (const auto& t : Live()) t->Stop(false);
  Live().clear();
  for (const auto& s : LiveSequences()) s->Stop(false);
  LiveSequences().clear();
}

void Tweens::Add(std::shared_ptr<TweenState> tween) {
  Live().push_back(std::move(tween));
}

void Tweens::AddSequence(std::shared_ptr<SequenceState> sequence) {
  LiveSequences().push_back(std::move(sequence));
}

int Tweens::KillTarget(const Component* target) {
  if (!target) return 0;
  return KillWhere([target](const Component& c) { return &c == target; }) +
         KillSequences(target, nullptr);
}

int Tweens::KillObject(const GameObject* object) {
  if (!object) return 0;
  return KillWhere([object](const Component& c) { return c.gameObject() == object; }) +
         KillSequences(nullptr, object);
}

bool Tweens::AnyActive() {
  const auto& live = Live();
  const auto& sequences = LiveSequences();
  return std::any_of(live.begin(), live.end(), [](const auto& t) { return OwnedByRunner(*t); }) ||
         std::any_of(sequences.begin(), sequences.end(), [](const auto& s) { return s->active; });
}

size_t Tweens::ActiveCount() {
  size_t n = 0;
  for (const auto& t : Live()) {
    if (OwnedByRunner(*t) && t->TargetComponent()) ++n;
  }
  for (const auto& s : LiveSequences()) {
    if (s->active) n += s->LiveTweens();
  }
  return n;
}

}  // namespace engine
