#include "engine/time/TimerQueue.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/time/GameTime.h"

namespace engine {

namespace {
constexpr double kDueEpsilon = 1e-6;
}  // namespace

std::string TimerQueue::OwnerName(const std::shared_ptr<LifeBlock>& owner, bool owned) {
  Object* o = owner ? owner->object : nullptr;
  if (auto* c = dynamic_cast<Component*>(o)) {
    return c->TypeName() + " on " + (c->gameObject() ? c->gameObject()->Path() : "?");
  }
  if (auto* g = dynamic_cast<GameObject*>(o)) return g->Path();
  return owned ? "a destroyed object" : "the run";
}

TimerQueue& TimerQueue::Instance() {
  static TimerQueue queue;
  return queue;
}

bool TimerQueue::Alive(size_t i) const {
  const Timing& t = timings_[i];
  if (t.cancelled) return false;
  if (!t.owned) return true;
  const auto& owner = calls_[i].owner;
  return owner && owner->object;
}

size_t TimerQueue::Find(int id, size_t wasAt) const {
  if (wasAt < timings_.size() && timings_[wasAt].id == id) return wasAt;
  auto it = std::lower_bound(timings_.begin(), timings_.end(), id,
                             [](const Timing& t, int wanted) { return t.id < wanted; });
  return it != timings_.end() && it->id == id ? static_cast<size_t>(it - timings_.begin()) : kNone;
}

int TimerQueue::Add(const std::shared_ptr<LifeBlock>& owner, std::function<void()> call,
                    float delay, float period) {
  const int id = nextId_++;
  timings_.push_back(Timing{Time::timeAsDouble() + std::max(0.0f, delay), Time::frameCount(), id,
                            period, owner != nullptr});
  calls_.push_back(Call{owner, std::move(call)});
  return id;
}

int TimerQueue::AddRepeating(const std::shared_ptr<LifeBlock>& owner, std::function<void()> call,
                             float firstDelay, float period) {
  return Add(owner, std::move(call), firstDelay, std::max(period, 1e-4f));
}

int TimerQueue::AddDelayed(const std::shared_ptr<LifeBlock>& owner, std::function<void()> call,
                           float delay) {
  return Add(owner, std::move(call), delay, 0.0f);
}

void TimerQueue::Cancel(int id) {
  if (const size_t i = Find(id); i != kNone) {
    timings_[i].cancelled = true;
    ended_ = true;
  }
}

void TimerQueue::CancelOwnedBy(const Object* owner) {
  if (!owner) return;
  const LifeBlock* life = owner->Life().get();
  for (size_t i = 0; i < timings_.size(); ++i) {
    if (timings_[i].owned && calls_[i].owner.get() == life) {
      timings_[i].cancelled = true;
      ended_ = true;
    }
  }
}

void TimerQueue::Tick() {
  const double now = Time::timeAsDouble() + kDueEpsilon;
  const long frame = Time::frameCount();
  // Earliest due first; among equal times, the one asked for first.
  auto later = [](const Due& a, const Due& b) {
    return a.due != b.due ? a.due > b.due : a.id > b.id;
  };
  // The scan reads only the timings; whether a due entry's owner still lives is asked when its
  // turn comes.
  due_.clear();
  for (size_t i = 0; i < timings_.size(); ++i) {
    const Timing& t = timings_[i];
    if (t.due > now || t.cancelled || t.askedInFrame == frame) continue;
    due_.push_back({t.due, t.id, i});
  }
  std::make_heap(due_.begin(), due_.end(), later);
  while (!due_.empty()) {
    std::pop_heap(due_.begin(), due_.end(), later);
    const Due next = due_.back();
    due_.pop_back();
    size_t i = Find(next.id, next.index);
    if (i == kNone) continue;
    if (!Alive(i)) {
      timings_[i].cancelled = true;  // its owner went: it goes with the cancelled ones
      ended_ = true;
      continue;
    }
    Timing& t = timings_[i];
    if (t.period > 0) {
      t.due += t.period;
    } else {
      t.cancelled = true;
      ended_ = true;
    }
    std::function<void()> call = std::move(calls_[i].call);
    try {
      call();  // it may cancel or add entries, or clear them all
    } catch (const std::exception& ex) {
      // As for any other callback of a behaviour: logged, and the game goes on.
      const size_t failed = Find(next.id, i);
      Log::Warning(std::string("exception in a timer of ") +
                   (failed != kNone ? OwnerName(calls_[failed].owner, timings_[failed].owned)
                                    : std::string("a cleared timer")) +
                   ": " + ex.what());
    }
    i = Find(next.id, i);  // gone when the call cleared the queue
    if (i == kNone) continue;
    calls_[i].call = std::move(call);
    if (timings_[i].period > 0 && Alive(i) && timings_[i].due <= now) {
      due_.push_back({timings_[i].due, next.id, i});
      std::push_heap(due_.begin(), due_.end(), later);
    }
  }
  // The cancelled and run entries go, the others keep their order. One whose owner went is
  // found when it comes due (a frame reads no owner of an entry not yet due), and goes then.
  if (!ended_) return;
  ended_ = false;
  size_t kept = 0;
  for (size_t i = 0; i < timings_.size(); ++i) {
    if (timings_[i].cancelled) continue;
    if (kept != i) {
      timings_[kept] = timings_[i];
      calls_[kept] = std::move(calls_[i]);
    }
    ++kept;
  }
  timings_.resize(kept);
  calls_.erase(calls_.begin() + static_cast<std::ptrdiff_t>(kept), calls_.end());
}

double TimerQueue::NextDue() const {
  double next = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < timings_.size(); ++i) {
    if (timings_[i].due < next && Alive(i)) next = timings_[i].due;
  }
  return next;
}

void TimerQueue::Clear() {
  timings_.clear();
  calls_.clear();
  due_.clear();
  ended_ = false;
}

size_t TimerQueue::Count() const {
  size_t n = 0;
  for (size_t i = 0; i < timings_.size(); ++i) n += Alive(i) ? 1 : 0;
  return n;
}

}  // namespace engine
