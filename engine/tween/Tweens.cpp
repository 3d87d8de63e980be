#include "engine/tween/Tweens.h"

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/time/GameTime.h"
#include "engine/tween/SequenceState.h"
#include "engine/ui/Graphic.h"

namespace engine {

// The head of a component's list of tweens, kept in the component so that destroying it finds
// its tweens without a search.
struct TweenLinks {
  static std::int32_t& Head(Component& c) { return c.tweenSlot_; }
};

namespace {
// A name for a tween that outlives its moves in the array: where it is now, the completion
// callback (read once, so kept out of the array), and its place in its target's list of tweens.
struct Slot {
  std::uint32_t generation = 0;
  std::int32_t index = -1;  // in Store::live; -1: free
  std::int32_t prevOfTarget = -1;
  std::int32_t nextOfTarget = -1;  // for a free slot: the next free one
  std::function<void()> onComplete;
};

struct Store {
  std::vector<TweenState> live;  // in the order they were made
  std::vector<Slot> slots;
  std::int32_t freeSlot = -1;
  bool ended = false;  // a tween stopped since the array was last compacted
  std::vector<std::shared_ptr<SequenceState>> sequences;
};

Store& TheStore() {
  // Never destroyed: components kept in other statics may still tell it they go, at exit.
  static auto* store = new Store();
  return *store;
}

// A tween a sequence took over is the sequence's to move on and to stop.
bool OwnedByRunner(const TweenState& t) {
  return t.active && !t.sequenced;
}

void Unlink(Store& s, Slot& slot, const TweenState& t) {
  if (t.target) {
    if (slot.prevOfTarget >= 0) {
      s.slots[static_cast<size_t>(slot.prevOfTarget)].nextOfTarget = slot.nextOfTarget;
    } else {
      TweenLinks::Head(*t.target) = slot.nextOfTarget;
    }
    if (slot.nextOfTarget >= 0) {
      s.slots[static_cast<size_t>(slot.nextOfTarget)].prevOfTarget = slot.prevOfTarget;
    }
  }
  slot.prevOfTarget = slot.nextOfTarget = -1;
}

void FreeSlot(Store& s, const TweenState& t) {
  Slot& slot = s.slots[static_cast<size_t>(t.slot)];
  Unlink(s, slot, t);
  ++slot.generation;
  slot.index = -1;
  slot.onComplete = nullptr;
  slot.nextOfTarget = s.freeSlot;
  s.freeSlot = t.slot;
}

// Drops the tweens that ended, keeping the others' order.
void Compact(Store& s) {
  if (!s.ended) return;
  s.ended = false;
  size_t kept = 0;
  for (size_t i = 0; i < s.live.size(); ++i) {
    TweenState& t = s.live[i];
    if (!t.active && !t.sequenced) {
      FreeSlot(s, t);
      continue;
    }
    if (kept != i) {
      s.live[kept] = std::move(t);
      s.slots[static_cast<size_t>(s.live[kept].slot)].index = static_cast<std::int32_t>(kept);
    }
    ++kept;
  }
  s.live.erase(s.live.begin() + static_cast<std::ptrdiff_t>(kept), s.live.end());
}

template <class Match>
int KillWhere(Match&& match) {
  Store& s = TheStore();
  int killed = 0;
  for (TweenState& t : s.live) {
    if (!OwnedByRunner(t)) continue;
    if (t.target && match(*t.target)) {
      t.Stop(false);
      s.ended = true;
      ++killed;
    }
  }
  return killed;
}

int KillSequences(const Component* component, const GameObject* object) {
  int killed = 0;
  for (const auto& s : TheStore().sequences) {
    if (s->active && s->Involves(component, object)) {
      s->Stop(false);
      ++killed;
    }
  }
  return killed;
}

// A sequence that ended gives its tweens back.
bool ReleaseIfEnded(const std::shared_ptr<SequenceState>& s) {
  if (s->active) return false;
  for (const auto& step : s->steps) {
    if (step.tween.slot >= 0) Tweens::Release(step.tween);
  }
  return true;
}
}  // namespace

void Tweens::Tick(float dt) {
  Store& s = TheStore();
  const long frame = Time::frameCount();
  const size_t count = s.live.size();
  // Callbacks may add tweens (appended, left for the next tick), kill tweens, or clear them all;
  // after one has run, the state is read again from the array.
  for (size_t i = 0; i < count && i < s.live.size(); ++i) {
    TweenState& t = s.live[i];
    if (!OwnedByRunner(t) || t.bornFrame == frame) continue;
    const bool completed = t.Advance(dt);
    if (t.active) continue;
    s.ended = true;
    if (completed) {
      std::function<void()> callback = std::move(s.slots[static_cast<size_t>(t.slot)].onComplete);
      TweenState::RunCompletion(callback);
    }
  }
  Compact(s);

  auto& sequences = s.sequences;
  const size_t sequenceCount = sequences.size();
  for (size_t i = 0; i < sequenceCount && i < sequences.size(); ++i) {
    SequenceState* q = sequences[i].get();
    if (!q->active || q->bornFrame == frame) continue;
    std::shared_ptr<SequenceState> keep = sequences[i];
    if (q->Advance(dt)) TweenState::RunCompletion(q->TakeCompletion());
  }
  std::erase_if(sequences, ReleaseIfEnded);
}

void Tweens::Clear() {
  Store& s = TheStore();
  for (TweenState& t : s.live) {
    t.active = false;
    FreeSlot(s, t);
  }
  s.live.clear();
  s.ended = false;
  auto sequences = std::move(s.sequences);
  s.sequences.clear();
  for (const auto& q : sequences) q->Stop(false);
}

TweenId Tweens::Add(const TweenState& tween) {
  Store& s = TheStore();
  std::int32_t index;
  if (s.freeSlot >= 0) {
    index = s.freeSlot;
    s.freeSlot = s.slots[static_cast<size_t>(index)].nextOfTarget;
  } else {
    index = static_cast<std::int32_t>(s.slots.size());
    s.slots.emplace_back();
  }
  Slot& slot = s.slots[static_cast<size_t>(index)];
  slot.index = static_cast<std::int32_t>(s.live.size());
  slot.prevOfTarget = -1;
  slot.nextOfTarget = TweenLinks::Head(*tween.target);
  if (slot.nextOfTarget >= 0) s.slots[static_cast<size_t>(slot.nextOfTarget)].prevOfTarget = index;
  TweenLinks::Head(*tween.target) = index;
  s.live.push_back(tween);
  s.live.back().slot = index;
  return {index, slot.generation};
}

void Tweens::AddSequence(std::shared_ptr<SequenceState> sequence) {
  TheStore().sequences.push_back(std::move(sequence));
}

TweenState* Tweens::Find(TweenId id) {
  Store& s = TheStore();
  if (id.slot < 0 || static_cast<size_t>(id.slot) >= s.slots.size()) return nullptr;
  const Slot& slot = s.slots[static_cast<size_t>(id.slot)];
  if (slot.generation != id.generation || slot.index < 0) return nullptr;
  return &s.live[static_cast<size_t>(slot.index)];
}

void Tweens::SetCompletion(TweenId id, std::function<void()> callback) {
  TweenState* t = Find(id);
  if (t && t->active)
    TheStore().slots[static_cast<size_t>(id.slot)].onComplete = std::move(callback);
}

std::function<void()> Tweens::TakeCompletion(TweenId id) {
  if (!Find(id)) return nullptr;
  std::function<void()> callback =
      std::move(TheStore().slots[static_cast<size_t>(id.slot)].onComplete);
  TheStore().slots[static_cast<size_t>(id.slot)].onComplete = nullptr;
  return callback;
}

void Tweens::Stop(TweenId id, bool complete) {
  TweenState* t = Find(id);
  if (!t) return;
  const bool completed = t->Stop(complete);
  TheStore().ended = true;
  if (completed) TweenState::RunCompletion(TakeCompletion(id));
}

void Tweens::Release(TweenId id) {
  if (TweenState* t = Find(id)) {
    t->active = false;
    t->sequenced = false;
    TheStore().ended = true;
  }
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
  const Store& s = TheStore();
  return std::any_of(s.live.begin(), s.live.end(), OwnedByRunner) ||
         std::any_of(s.sequences.begin(), s.sequences.end(),
                     [](const auto& q) { return q->active; });
}

size_t Tweens::ActiveCount() {
  const Store& s = TheStore();
  size_t n = 0;
  for (const TweenState& t : s.live) {
    if (OwnedByRunner(t) && t.target) ++n;
  }
  for (const auto& q : s.sequences) {
    if (q->active) n += q->LiveTweens();
  }
  return n;
}

void Tweens::TargetDestroyed(Component& target) {
  Store& s = TheStore();
  for (std::int32_t i = TweenLinks::Head(target); i >= 0;) {
    Slot& slot = s.slots[static_cast<size_t>(i)];
    s.live[static_cast<size_t>(slot.index)].target = nullptr;
    i = slot.nextOfTarget;
    slot.prevOfTarget = slot.nextOfTarget = -1;
  }
  TweenLinks::Head(target) = -1;
}

}  // namespace engine
