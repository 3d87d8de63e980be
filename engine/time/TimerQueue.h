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
  static constexpr size_t kNone = static_cast<size_t>(-1);
  // What the tick's scan reads of every entry, kept apart from the rest so that a scan over many
  // entries not yet due reads few cache lines.
  struct Timing {
    double due;
    long askedInFrame;
    int id;
    float period;  // <= 0: one-shot
    bool owned;
    bool cancelled = false;
  };
  struct Call {
    std::shared_ptr<LifeBlock> owner;  // null: no owner
    std::function<void()> call;
  };
  struct Due {
    double due;
    int id;
    size_t index;  // where it was when the tick began (entries are only appended meanwhile)
  };
  bool Alive(size_t i) const;
  static std::string OwnerName(const std::shared_ptr<LifeBlock>& owner, bool owned);
  // Where the entry with this id is (kNone: gone); entries are kept in id order, so found by
  // halving, or at once when it is still where it was.
  size_t Find(int id, size_t wasAt = kNone) const;
  int Add(const std::shared_ptr<LifeBlock>& owner, std::function<void()> call, float delay,
          float period);
  // By value, in the order they were asked for, index for index: a call runs moved out of its
  // entry, so it may add or clear entries meanwhile; its entry is found again by id afterwards.
  std::vector<Timing> timings_;
  std::vector<Call> calls_;
  std::vector<Due> due_;  // the entries due in this tick, as a heap
  bool ended_ = false;    // an entry was cancelled or ran its last: the tick's end drops it
  int nextId_ = 1;
};

}  // namespace engine
