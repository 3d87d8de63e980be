#include "engine/time/TimerQueue.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefetch.h"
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

bool TimerQueue::Alive(const Entry& e) {
  return !e.cancelled && (!e.owned || (e.owner && e.owner->object));
}

TimerQueue::Entry* TimerQueue::Find(int id) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, int wanted) { return e.id < wanted; });
  return it != entries_.end() && it->id == id ? &*it : nullptr;
}

int TimerQueue::Add(const std::shared_ptr<LifeBlock>& owner, std::function<void()> call,
                    float delay, float period) {
  const int id = nextId_++;
  entries_.push_back(Entry{Time::timeAsDouble() + std::max(0.0f, delay), Time::frameCount(), id,
                           period, owner != nullptr, false, owner, std::move(call)});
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
  if (Entry* e = Find(id)) e->cancelled = true;
}

void TimerQueue::CancelOwnedBy(const Object* owner) {
  if (!owner) return;
  const LifeBlock* life = owner->Life().get();
  for (auto& e : entries_) {
    if (e.owned && e.owner.get() == life) e.cancelled = true;
  }
}

void TimerQueue::Tick() {
  const double now = Time::timeAsDouble() + kDueEpsilon;
  const long frame = Time::frameCount();
  // Earliest due first; among equal times, the one asked for first.
  auto later = [](const Due& a, const Due& b) {
    return a.due != b.due ? a.due > b.due : a.id > b.id;
  };
  // The scan reads only the entries themselves; whether a due one's owner still lives is asked
  // when its turn comes. Meanwhile the owners' memory is asked for, a step along the chain per
  // pass, so that a queue bigger than the cache does not wait for each owner in turn.
  due_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.due > now || e.cancelled || e.askedInFrame == frame) continue;
    due_.push_back({e.due, e.id, i});
    if (e.owner) __builtin_prefetch(e.owner.get());
  }
  for (const Due& d : due_) {
    const Entry& e = entries_[d.index];
    if (const Object* o = e.owner ? e.owner->object : nullptr) PrefetchObject(o);
  }
  std::make_heap(due_.begin(), due_.end(), later);
  while (!due_.empty()) {
    std::pop_heap(due_.begin(), due_.end(), later);
    const Due next = due_.back();
    const int id = next.id;
    due_.pop_back();
    Entry* e = next.index < entries_.size() && entries_[next.index].id == id ? &entries_[next.index]
                                                                             : Find(id);
    if (!e || !Alive(*e)) continue;
    if (e->period > 0) {
      e->due += e->period;
    } else {
      e->cancelled = true;
    }
    std::function<void()> call = std::move(e->call);
    try {
      call();  // it may cancel or add entries, or clear them all
    } catch (const std::exception& ex) {
      // As for any other callback of a behaviour: logged, and the game goes on.
      const Entry* failed = Find(id);
      Log::Warning(std::string("exception in a timer of ") +
                   (failed ? OwnerName(failed->owner, failed->owned) : "a cleared timer") + ": " +
                   ex.what());
    }
    e = next.index < entries_.size() && entries_[next.index].id == id ? &entries_[next.index]
                                                                      : nullptr;
    if (!e) e = Find(id);  // gone when the call cleared the queue
    if (!e) continue;
    e->call = std::move(call);
    if (e->period > 0 && Alive(*e) && e->due <= now) {
      due_.push_back({e->due, id, static_cast<size_t>(e - entries_.data())});
      std::push_heap(due_.begin(), due_.end(), later);
    }
  }
  std::erase_if(entries_, [](const Entry& e) { return !Alive(e); });
}

double TimerQueue::NextDue() const {
  double next = std::numeric_limits<double>::infinity();
  for (const auto& e : entries_) {
    if (e.due < next && Alive(e)) next = e.due;
  }
  return next;
}

void TimerQueue::Clear() {
  entries_.clear();
  due_.clear();
}

size_t TimerQueue::Count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), Alive));
}

}  // namespace engine
