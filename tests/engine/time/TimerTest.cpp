// Repeating timers and delayed calls: the purse's 1 s beat, the board's 3 s production and the
// battle's 2 s shots all count on firing exactly on their due frames, once per due time.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/time/GameTime.h"
#include "engine/time/TimerQueue.h"
#include "tests/engine/core/SceneFixture.h"

namespace engine {
namespace {

using test::Lines;
using test::Probe;
using test::SceneFixture;

class TimerTest : public SceneFixture {};

// The way the game's behaviours start their beats: InvokeRepeating(&TotalGold::UpdateGold, 0, 1).
class Beater : public Behaviour {
 public:
  int beats = 0;
  void Start() override { InvokeRepeating(&Beater::Beat, 0.0f, 1.0f); }
  void Beat() { ++beats; }
};

TEST_F(TimerTest, ABehaviourBeatsOnItsOwnMethod) {
  auto* beater = scene().CreateGameObject("Purse")->AddComponent<Beater>();
  Frames(1);  // Start asks in frame 1: the first beat comes in frame 2, then every second
  EXPECT_EQ(beater->beats, 0);
  Frames(1);
  EXPECT_EQ(beater->beats, 1);
  // The first beat was due at frame 1's time, as its delay was 0, and ran in frame 2. The second
  // is due one second after that due time, at frame 61, which is the last of these frames.
  Frames(59);
  EXPECT_EQ(beater->beats, 2);
}

// Frames are 1/60 s long here, so a delay of 0.5 s means frame 30. Periods count from the due time
// and not from the frame that ran the call: with delay 0 and period 1 the first call runs in frame
// 1, yet the next comes in frame 60 and not 61. The last case stops at frame 179, one short of its
// due frame 180.
struct RepeatCase {
  float firstDelay, period;
  int frames;
  std::vector<long> fireFrames;
};

TEST_F(TimerTest, RepeatingTimersFireOnTheirDueFramesWithFixedSteps) {
  const RepeatCase cases[] = {
      // Every 2 s over 10 s: five beats.
      {2, 2, 600, {120, 240, 360, 480, 600}},
      // First at once (the next frame), then every second.
      {0, 1, 180, {1, 60, 120, 180}},
      {0.5f, 1.5f, 300, {30, 120, 210, 300}},
      {3, 3, 179, {}},
  };
  for (const auto& c : cases) {
    Runtime::Reset();
    std::vector<long> fired;
    Probe* owner = AddProbe("Owner", "owner");
    owner->InvokeRepeating([&fired] { fired.push_back(Time::frameCount()); }, c.firstDelay,
                           c.period);
    Frames(c.frames);
    EXPECT_EQ(fired, c.fireFrames) << "first delay " << c.firstDelay << ", period " << c.period;
  }
}

TEST_F(TimerTest, ALongFrameCatchesUpOncePerDueTimeInOrder) {
  Probe* owner = AddProbe("Owner", "owner");
  Lines calls;
  owner->InvokeRepeating([&calls] { calls.push_back("every2@" + std::to_string(Time::time())); }, 2,
                         2);
  owner->InvokeRepeating([&calls] { calls.push_back("odd"); }, 1, 2);
  owner->Invoke([&calls] { calls.push_back("once3.5"); }, 3.5f);
  // One frame of five seconds makes all these calls overdue together. Time already reads 5 in each
  // of them, which is why both "every2" entries say 5.000000 although they were due at 2 and 4.
  Frames(1, 5.0f);
  // Due 1 (odd), 2, 3 (odd), 3.5, 4, 5 (odd): every due time once, earliest first.
  EXPECT_EQ(calls, (Lines{"odd", "every2@5.000000", "odd", "once3.5", "every2@5.000000", "odd"}));
  calls.clear();
  // At 6 s the even timer is due again, while the odd one waits for 7 s.
  Frames(1, 1.0f);
  EXPECT_EQ(calls, Lines{"every2@6.000000"});
}

TEST_F(TimerTest, CancelByIdOrAllOfABehaviour) {
  Probe* owner = AddProbe("Owner", "owner");
  Probe* other = AddProbe("Other", "other");
  int a = 0, b = 0, c = 0, d = 0;
  int idA = owner->InvokeRepeating([&a] { ++a; }, 1, 1);
  owner->InvokeRepeating([&b] { ++b; }, 1, 1);
  int idC = owner->Invoke([&c] { ++c; }, 3);
  other->InvokeRepeating([&d] { ++d; }, 1, 1);
  Frames(60);
  EXPECT_EQ(a, 1);
  owner->CancelInvoke(idA);
  Frames(60);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  owner->CancelInvoke();
  // The delayed call was due at 3 s, frame 180, so these frames run past the moment it would have
  // fired. The other behaviour's timer beats at frames 60, 120, 180 and 240.
  Frames(120);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 0) << "the delayed call went with CancelInvoke()";
  EXPECT_EQ(d, 4) << "another behaviour's timer is not touched";
  owner->CancelInvoke(idC);  // cancelling twice is harmless
  owner->CancelInvoke(12345);
}

TEST_F(TimerTest, ATimerCancellingItselfStopsEvenInACatchUp) {
  Probe* owner = AddProbe("Owner", "owner");
  int calls = 0;
  int id = 0;
  // The callback reads the id by reference, because the id is assigned after InvokeRepeating
  // returns. That works since the call first runs in a later frame.
  id = owner->InvokeRepeating(
      [&] {
        if (++calls == 3) owner->CancelInvoke(id);
      },
      0, 1);
  // Due times 0 to 10 s all fall in this frame, which would make eleven calls. The third, due at 2
  // s, cancels the timer, and the remaining ones must be dropped within the same catch-up.
  Frames(1, 10.0f);
  EXPECT_EQ(calls, 3);
  Frames(10, 1.0f);
  EXPECT_EQ(calls, 3);
}

TEST_F(TimerTest, TimersAndDelayedCallsStopWhenTheirOwnerIsDestroyed) {
  for (bool immediate : {false, true}) {
    // Both ways of destroying are tried from a fresh run, so frame counts and timers of the first
    // pass do not carry over.
    Runtime::Reset();
    Probe* owner = AddProbe("Owner", "owner");
    int beats = 0, later = 0, unowned = 0;
    owner->InvokeRepeating([&beats] { ++beats; }, 1, 1);
    owner->Invoke([&later] { ++later; }, 5);
    // A null owner ties the timer to no behaviour, so it outlasts the destroyed one: 720 frames
    // give its 12 beats.
    TimerQueue::Instance().AddRepeating(
        nullptr, [&unowned] { ++unowned; }, 1, 1);
    // Two beats are done and the delayed call, due at 5 s or frame 300, is still pending when the
    // owner goes.
    Frames(120);
    EXPECT_EQ(beats, 2);
    if (immediate) {
      Object::DestroyImmediate(owner->gameObject());
    } else {
      Object::Destroy(owner->gameObject());
    }
    Frames(600);
    EXPECT_EQ(beats, 2);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(unowned, 12) << "calls that belong to the run live on";
    // The owner's entries must have left the queue, not merely been skipped: the unowned timer is
    // the one that remains.
    EXPECT_EQ(TimerQueue::Instance().Count(), 1u);
  }
}

TEST_F(TimerTest, AnOwnerDestroyedByItsOwnBeatGetsNoMoreBeatsInTheSameCatchUp) {
  Probe* owner = AddProbe("Owner", "owner");
  int beats = 0;
  owner->InvokeRepeating(
      [&] {
        // Destroys the owner while its own timer is running. The beats due at 0 and 1 s run, and
        // those due from 2 to 10 s are dropped although they belong to the same long frame.
        if (++beats == 2) Object::DestroyImmediate(owner->gameObject());
      },
      0, 1);
  Frames(1, 10.0f);
  EXPECT_EQ(beats, 2);
}

TEST_F(TimerTest, ADelayedCallNeverRunsInTheFrameThatAskedForIt) {
  std::vector<std::pair<std::string, long>> runs;
  // Builds a callback that notes its label with the frame in which it runs, not the frame in which
  // it was asked for.
  auto record = [&runs](const char* what) {
    return [&runs, what] { runs.push_back({what, Time::frameCount()}); };
  };
  AddProbe("Asker", "asker", nullptr, [&](Probe& p) {
    p.onUpdate = [&](Probe& me) {
      // Update runs every frame, so this limits the requests to one round, made in frame 2.
      if (Time::frameCount() != 2) return;
      me.Invoke(record("from update, delay 0"), 0);
      // A negative delay counts as zero: the call runs in frame 3, and after the zero-delay call
      // asked for before it. Were its due time earlier, it would come first.
      me.Invoke(record("from update, negative delay"), -1);
      me.Invoke(
          [&me, &runs, record] {
            runs.push_back({"first", Time::frameCount()});
            // Asked for during the timer phase: waits for the next frame too.
            me.Invoke(record("from a delayed call"), 0);
            // The period of 100 s keeps the second beat far outside the 40 frames, leaving one
            // entry to compare.
            me.InvokeRepeating(record("repeating from a delayed call"), 0, 100);
          },
          0);
      me.Invoke(record("half a second"), 0.5f);
    };
  });
  Frames(40);
  using Runs = std::vector<std::pair<std::string, long>>;
  // Calls sharing a frame appear in the order they were asked for. Half a second asked for in
  // frame 2 is 30 frames, hence 32.
  EXPECT_EQ(runs, (Runs{{"from update, delay 0", 3},
                        {"from update, negative delay", 3},
                        {"first", 3},
                        {"from a delayed call", 4},
                        {"repeating from a delayed call", 4},
                        {"half a second", 32}}));
}

TEST_F(TimerTest, AFailingCallIsLoggedAndTheOthersGoOn) {
  Probe* owner = AddProbe("Purse", "purse");
  int beats = 0, after = 0;
  owner->InvokeRepeating(
      [&beats] {
        // Counted before the throw, so the number shows how often the timer was called, failed
        // calls included.
        ++beats;
        throw std::out_of_range("no row 11 in the tank table");
      },
      1, 1);
  owner->Invoke([&after] { ++after; }, 1);
  TimerQueue::Instance().AddDelayed(
      nullptr, [] { throw std::runtime_error("lost call"); }, 1);
  Frames(120);
  EXPECT_EQ(beats, 2) << "a repeating timer keeps its beat";
  EXPECT_EQ(after, 1) << "a call due with the failing one still runs";
  // There is one warning for each of the two failed beats, carrying the owner's name and the
  // exception's text.
  EXPECT_EQ(WarningsWith({"Purse", "no row 11 in the tank table"}).size(), 2u)
      << ::testing::PrintToString(warnings);
  // This call has no owner to name, so the exception's text is what identifies its warning.
  EXPECT_EQ(WarningsWith({"lost call"}).size(), 1u);
}

TEST_F(TimerTest, CallsDueTogetherRunInTheOrderTheyWereAsked) {
  Probe* owner = AddProbe("Owner", "owner");
  Lines order;
  for (const char* name : {"one", "two", "three"}) {
    owner->Invoke([&order, name] { order.push_back(name); }, 1);
  }
  // Asked for last and due with the others at 1 s: repeating timers share one order with delayed
  // calls.
  owner->InvokeRepeating([&order] { order.push_back("beat"); }, 1, 10);
  Frames(60);
  EXPECT_EQ(order, (Lines{"one", "two", "three", "beat"}));
}

// A call runs while the queue may grow under it (many new entries) or be emptied: the rest of
// the tick goes on as it should, and a repeating call keeps its beat.
TEST_F(TimerTest, ACallThatAddsManyEntriesOrClearsTheQueue) {
  Probe* owner = AddProbe("Owner", "owner");
  int beats = 0, small = 0;
  owner->InvokeRepeating(
      [&] {
        ++beats;
        // Adding this many entries from inside a running call can make the queue's storage move,
        // so the running entry must survive that and still be set for its next beat.
        for (int i = 0; i < 200; ++i) owner->Invoke([&small] { ++small; }, 0);
      },
      1, 1);
  // The beats fall in frames 60 and 120, and what they add runs one frame later. The extra frame
  // lets the second 200 run, for 400 in all.
  Frames(121);
  EXPECT_EQ(beats, 2);
  EXPECT_EQ(small, 400);

  Runtime::Reset();
  Probe* clearer = AddProbe("Clearer", "clearer");
  Lines calls;
  clearer->Invoke([&] { calls.push_back("before"); }, 1);
  clearer->Invoke(
      [&] {
        calls.push_back("clear");
        // Drops the two entries that are due in this same tick but not yet run, "after" and
        // "beat". The entry added next comes after the clearing, so it stays and runs in the
        // following frame.
        TimerQueue::Instance().Clear();
        TimerQueue::Instance().AddDelayed(
            nullptr, [&calls] { calls.push_back("new"); }, 0);
      },
      1);
  clearer->Invoke([&] { calls.push_back("after"); }, 1);
  clearer->InvokeRepeating([&] { calls.push_back("beat"); }, 1, 1);
  // The clearing happens in frame 60 and "new" runs in frame 61. Nothing is left in the queue
  // after that.
  Frames(62);
  EXPECT_EQ(calls, (Lines{"before", "clear", "new"}));
  EXPECT_EQ(TimerQueue::Instance().Count(), 0u);
}

}  // namespace
}  // namespace engine
