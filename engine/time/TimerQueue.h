#pragma once
// Repeating timers and delayed calls, run by the frame loop after the frame updates. A repeating
// timer fires once for each due time, in order; a delayed call never runs in the frame that
// asked for it. Every entry has an owner and dies with it. A call that throws is logged and the
// others go on.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class TimerQueue {
 public:
  static TimerQueue& Instance();

  // owner may be null for calls that live for the whole run.
  int AddRepeating(const std::shared_ptr<LifeBlock>& owner, std::function<void()> call,
                   float firstDelay, float period);
  int AddDelayed(const std::shared_ptr<LifeBlock>& owner, std::function<void()> call, float delay);
  void Cancel(int id);
  void CancelOwnedBy(const Object* owner);
  // Runs every entry due at the current game time.
  void Tick();
  // The game time the earliest live entry is due at (a call asked for in this frame waits for
  // the next one at least); infinity when there is none.
  double NextDue() const;
  void Clear();
  size_t Count() const;

 private:
  struct Entry {
    int id;
    std::shared_ptr<LifeBlock> owner;  // null: no owner
    bool owned;
    std::function<void()> call;
    double due;
    float period;  // <= 0: one-shot
    long askedInFrame;
    bool cancelled = false;
  };
  static std::string OwnerName(const Entry& e);  // for error lines
  // Shared, so that an entry running its call outlives a Clear from inside it.
  std::vector<std::shared_ptr<Entry>> entries_;
  std::vector<std::shared_ptr<Entry>> due_;  // the entries due in this tick, as a heap
  int nextId_ = 1;
};

}  // namespace engine
