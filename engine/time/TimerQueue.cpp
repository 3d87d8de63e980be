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

std::string TimerQueue::OwnerName(const Entry& e) {
  Object* owner = e.owner ? e.owner->object : nullptr;
  if (auto* c = dynamic_cast<Component*>(owner)) {
    return c->TypeName() + " on " + (c->gameObject() ? c->gameObject()->Path() : "?");
  }
  if (auto* o = dynamic_cast<GameObject*>(owner)) return o->Path();
  return e.owned ? "a destroyed object" : "the run";
}

TimerQueue& TimerQueue::Instance() {
  static TimerQueue queue;
  return queue;
}

int TimerQueue::AddRepeating(const std::shared_ptr<LifeBlock>& owner, std::function<void()> call,
                             float firstDelay, float period) {
  auto e = std::make_shared<Entry>(Entry{nextId_++, owner, owner != nullptr, std::move(call),
                                         Time::timeAsDouble() + std::max(0.0f, firstDelay),
                                         std::max(period, 1e-4f), Time::frameCount()});
  int id = e->id;
  entries_.push_back(std::move(e));
  return id;
}

int TimerQueue::AddDelayed(const std::shared_ptr<LifeBlock>& owner, std::function<void()> call,
                           float delay) {
  auto e = std::make_shared<Entry>(Entry{nextId_++, owner, owner != nullptr, std::move(call),
                                         Time::timeAsDouble() + std::max(0.0f, delay), 0.0f,
                                         Time::frameCount()});
  int id = e->id;
  entries_.push_back(std::move(e));
  return id;
}

void TimerQueue::Cancel(int id) {
  for (auto& e : entries_) {
    if (e->id == id) e->cancelled = true;
  }
}

void TimerQueue::CancelOwnedBy(const Object* owner) {
  for (auto& e : entries_) {
    if (e->owned && e->owner && e->owner->object == owner) e->cancelled = true;
  }
}

void TimerQueue::Tick() {
  const double now = Time::timeAsDouble() + kDueEpsilon;
  const long frame = Time::frameCount();
  auto alive = [](const Entry* e) {
    return !e->cancelled && (!e->owned || (e->owner && e->owner->object));
  };
  // Earliest due first; among equal times, the one asked for first.
  auto later = [](const std::shared_ptr<Entry>& a, const std::shared_ptr<Entry>& b) {
    return a->due != b->due ? a->due > b->due : a->id > b->id;
  };
  due_.clear();
  for (auto& e : entries_) {
    if (alive(e.get()) && e->due <= now && e->askedInFrame != frame) due_.push_back(e);
  }
  std::make_heap(due_.begin(), due_.end(), later);
  while (!due_.empty()) {
    std::pop_heap(due_.begin(), due_.end(), later);
    std::shared_ptr<Entry> e = std::move(due_.back());
    due_.pop_back();
    if (!alive(e.get())) continue;
    if (e->period > 0) {
      e->due += e->period;
    } else {
      e->cancelled = true;
    }
    try {
      e->call();  // it may cancel or add entries, or clear them all
    } catch (const std::exception& ex) {
      // As for any other callback of a behaviour: logged, and the game goes on.
      Log::Warning(std::string("exception in a timer of ") + OwnerName(*e) + ": " + ex.what());
    }
    if (e->period > 0 && alive(e.get()) && e->due <= now) {
      due_.push_back(std::move(e));
      std::push_heap(due_.begin(), due_.end(), later);
    }
  }
  std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) { return !alive(e.get()); });
}

double TimerQueue::NextDue() const {
  double next = std::numeric_limits<double>::infinity();
  for (const auto& e : entries_) {
    if (!e->cancelled && (!e->owned || (e->owner && e->owner->object))) {
      next = std::min(next, e->due);
    }
  }
  return next;
}

void TimerQueue::Clear() {
  entries_.clear();
  due_.clear();
}

size_t TimerQueue::Count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
    return !e->cancelled && (!e->owned || (e->owner && e->owner->object));
  }));
}

}  // namespace engine
