// The window's frame pacer, on a simulated clock: a game that sleeps while nothing changes and
// draws only changed frames lives through the same game times as one stepped at a steady 60 fps.
#include "engine/runtime/FramePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Redraw.h"
#include "engine/core/Transform.h"
#include "engine/time/GameTime.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "tests/engine/core/SceneFixture.h"

namespace engine {
namespace {

using test::kFrame;
using test::Probe;
using test::SceneFixture;

// A clock that moves only when the loop waits (by what it asked, plus `overshoot`, as a busy
// machine wakes late) or works (`stepCost` per step), and input arriving at set clock times.
class SimulatedLoop final : public FramePacer::Loop {
 public:
  double clock = 100.0;  // FramePacerTest::kStart
  double overshoot = 0;
  double stepCost = 0;
  long stepLimit = 1 << 20;
  std::vector<double> inputAt;  // clock times, rising
  std::function<void()> onInput;
  std::vector<double> waits;
  long steps = 0, presents = 0, drawn = 0, pumps = 0;
  bool lastChanged = false;

  double Now() override { return clock; }
  bool Wait(double seconds) override {
    waits.push_back(seconds);
    const double wake = clock + seconds + overshoot;
    if (next_ < inputAt.size() && inputAt[next_] < wake) {
      clock = std::max(clock, inputAt[next_]);
      return true;
    }
    clock = wake;
    return false;
  }
  bool PumpEvents() override {
    ++pumps;
    bool any = false;
    while (next_ < inputAt.size() && inputAt[next_] <= clock) {
      ++next_;
      any = true;
      if (onInput) onInput();
    }
    return any;
  }
  bool Step() override {
    Runtime::Frame(kFrame);
    clock += stepCost;
    return ++steps < stepLimit;
  }
  Redraw::Seen Present() override {
    ++presents;
    const Redraw::Seen seen = Redraw::Look();
    lastChanged = seen != Redraw::Seen::Nothing;
    drawn += lastChanged ? 1 : 0;
    if (onPresent) onPresent(seen);
    return seen;
  }
  std::function<void(Redraw::Seen)> onPresent;
  void Idle() override { idles.push_back(steps); }
  std::vector<long> idles;  // the steps run when each Idle came

 private:
  size_t next_ = 0;
};

// What the test scene does, with the frame and game time of each event.
struct Event {
  std::string what;
  long frame;
  double time;
  friend bool operator==(const Event&, const Event&) = default;
};
void PrintTo(const Event& e, std::ostream* os) {
  *os << e.what << "@" << e.frame << "/" << e.time;
}

Routine CountDown(Text* shown, std::function<void(const std::string&)> log) {
  for (int i = 3; i > 0; --i) {
    shown->text = std::to_string(i);
    log("count " + std::to_string(i));
    co_await WaitForSeconds(1.0f);
  }
  log("go");
}

class FramePacerTest : public SceneFixture {
 protected:
  // The idle main screen in small: a purse beat every second that pops a coin (a tween with a
  // completion), a delayed call, a routine counting down, and a frame update that only polls.
  void BuildScene() {
    GameObject* purse = scene().CreateGameObject("Purse");
    Text* total = purse->AddComponent<Text>();
    GameObject* coinObject = scene().CreateGameObject("Coin", purse);
    Transform* coin = coinObject->transform();
    AddProbe("Owner", "owner", purse, [this, total, coin](Probe& p) {
      p.onStart = [this, total, coin](Probe& self) {
        self.InvokeRepeating(
            [this, total, coin] {
              ++gold;
              total->text = std::to_string(gold);
              Log("beat");
              if (gold % 2 == 0) {
                Tween::Scale(coin, 1.5f, 0.25f).OnComplete([this] { Log("coin popped"); });
              }
            },
            1.0f, 1.0f);
        self.Invoke([this] { Log("delayed"); }, 2.35f);
        self.StartRoutine(CountDown(total, [this](const std::string& what) { Log(what); }));
      };
      p.onUpdate = [this](Probe&) {
        if (gold == 4 && !sawFour) {
          sawFour = true;
          Log("polled four");
        }
      };
    });
  }
  void Log(const std::string& what) {
    log.push_back({what, Time::frameCount(), Time::timeAsDouble()});
    if (realClock) lateness.push_back(*realClock - kStart - (Time::timeAsDouble() - kFrame));
  }

  // How late each event ran after the real time its step fell due (the first step at kStart).
  static constexpr double kStart = 100.0;
  const double* realClock = nullptr;
  std::vector<double> lateness;
  int gold = 0;
  bool sawFour = false;
  std::vector<Event> log;
};

TEST_F(FramePacerTest, SleepingAndSkippedFramesLandEveryEventOnTheSameGameTime) {
  constexpr long kSteps = 6 * 60;
  BuildScene();
  long changedSteps = 0;
  for (long i = 0; i < kSteps; ++i) {
    Runtime::Frame(kFrame);
    changedSteps += Redraw::Take() ? 1 : 0;
  }
  const std::vector<Event> steady = log;
  ASSERT_GE(steady.size(), 12u);

  struct Run {
    const char* what;
    double overshoot, stepCost;
  };
  for (const Run& r :
       {Run{"exact wakes", 0, 0}, Run{"late wakes", 0.004, 0}, Run{"slow steps", 0.001, 0.006}}) {
    SetUp();
    gold = 0;
    sawFour = false;
    log.clear();
    lateness.clear();
    BuildScene();
    SimulatedLoop loop;
    realClock = &loop.clock;
    loop.overshoot = r.overshoot;
    loop.stepCost = r.stepCost;
    loop.stepLimit = kSteps;
    FramePacer pacer(loop, kFrame);
    while (loop.steps < kSteps) pacer.Turn();
    EXPECT_EQ(log, steady) << r.what;
    EXPECT_EQ(loop.steps, kSteps) << r.what << ": no step dropped";
    // Most of those six seconds nothing moves: the loop sleeps, and draws no more frames than
    // there were steps that changed something.
    EXPECT_LT(loop.presents, kSteps / 2) << r.what;
    EXPECT_LE(loop.drawn, changedSteps) << r.what;
    EXPECT_LT(changedSteps, kSteps / 4);
    // Sleeping never makes a scheduled event late: the loop wakes for its step.
    ASSERT_EQ(lateness.size(), log.size());
    for (size_t i = 0; i < log.size(); ++i) {
      EXPECT_LE(lateness[i], r.overshoot + 4 * r.stepCost + 1e-6) << r.what << ": " << log[i].what;
    }
    realClock = nullptr;
    TearDown();
  }
}

TEST_F(FramePacerTest, AmbientDecorationAloneIsDrawnAtHalfRateWithEveryStepOnItsTime) {
  // The same scene with a button pulsing for ever beside it, and a tap at 4.5 s.
  constexpr long kSteps = 7 * 60;
  constexpr long kTapStep = 270;
  auto addPulse = [this] {
    Transform* button = scene().CreateGameObject("Button")->transform();
    Redraw::SetAmbient(*button, true);
    AddProbe("Pulse", "pulse", nullptr, [button](Probe& p) {
      p.onUpdate = [button](Probe&) {
        button->localScale.x = 1.0f + 0.1f * std::sin(Time::time() * 5.0f);
      };
    });
  };
  BuildScene();
  addPulse();
  for (long i = 0; i < kSteps; ++i) Runtime::Frame(kFrame);
  const std::vector<Event> steady = log;

  for (double overshoot : {0.0, 0.004}) {
    SetUp();
    gold = 0;
    sawFour = false;
    log.clear();
    BuildScene();
    addPulse();
    SimulatedLoop loop;
    loop.overshoot = overshoot;
    loop.stepLimit = kSteps;
    std::vector<long> drawnFrames;  // the step each frame was drawn after
    loop.onPresent = [&](Redraw::Seen seen) {
      if (seen != Redraw::Seen::Nothing) drawnFrames.push_back(Time::frameCount());
    };
    FramePacer pacer(loop, kFrame);
    long tapFrame = -1;
    loop.onInput = [&] { tapFrame = Time::frameCount() + 1; };
    loop.inputAt = {100.0 + (kTapStep - 0.5) * kFrame};
    while (loop.steps < kSteps) pacer.Turn();
    const std::string run = overshoot > 0 ? "late wakes" : "exact wakes";
    EXPECT_EQ(log, steady) << run << ": every event on the same game time";
    EXPECT_EQ(loop.steps, kSteps) << run;
    ASSERT_GT(tapFrame, 0) << run;
    auto drawnIn = [&](long from, long to) {  // frames drawn after steps from .. to
      return std::count_if(drawnFrames.begin(), drawnFrames.end(),
                           [&](long f) { return f >= from && f <= to; });
    };
    auto drawnAt = [&](long frame) { return drawnIn(frame, frame) == 1; };
    // From start-up (which counts as input) to 1.5 s, a frame every step; then, with nothing
    // but the pulse and the purse's digits changing, every second step.
    EXPECT_EQ(drawnIn(2, 89), 88) << run;
    EXPECT_LE(drawnIn(100, 119), 11) << run;
    EXPECT_GE(drawnIn(100, 119), 9) << run;
    for (const Event& e : log) {
      if (e.what == "beat" || e.what == "count 2") {
        EXPECT_TRUE(drawnAt(e.frame) || drawnAt(e.frame + 1))
            << run << ": " << e.what << " at frame " << e.frame << " drawn at most a step late";
      }
    }
    // The coin's tween at 2 s moves every step: its first frame shows at most a step late, and
    // from its third on every step is drawn (the one at 4 s goes from 1.5 to 1.5: no motion).
    auto popped = std::find_if(log.begin(), log.end(),
                               [](const Event& e) { return e.what == "coin popped"; });
    ASSERT_NE(popped, log.end());
    const long tweenFrames = std::lround(0.25 / kFrame);
    const long firstFrame = popped->frame - tweenFrames + 1;
    EXPECT_TRUE(drawnAt(firstFrame) || drawnAt(firstFrame + 1)) << run;
    EXPECT_EQ(drawnIn(firstFrame + 2, popped->frame), popped->frame - firstFrame - 1)
        << run << ": the coin from frame " << firstFrame + 2;
    // The tap brings a frame every step back at once, for 1.5 s.
    EXPECT_TRUE(drawnAt(tapFrame)) << run;
    EXPECT_EQ(drawnIn(tapFrame, tapFrame + 89), 90) << run << ": after the tap";
    EXPECT_LE(drawnIn(tapFrame + 100, tapFrame + 119), 11) << run << ": calm again";
    EXPECT_LT(drawnFrames.size(), static_cast<size_t>(kSteps * 3 / 4)) << run;
    TearDown();
  }
}

TEST_F(FramePacerTest, IdleWaitsReachToTheNextTimerAndNoFurther) {
  SimulatedLoop loop;
  FramePacer pacer(loop, kFrame);
  pacer.Turn();  // the first step runs at once
  EXPECT_TRUE(loop.waits.empty());
  EXPECT_EQ(loop.steps, 1);
  // Turns until one draws nothing: from then on the pacer knows it is idle.
  auto settle = [&] {
    for (int i = 0; i < 10 && (loop.drawn == 0 || loop.lastChanged); ++i) pacer.Turn();
    ASSERT_FALSE(loop.lastChanged);
  };
  settle();
  Probe* owner = AddProbe("Owner", "owner");
  loop.lastChanged = true;
  settle();
  owner->Invoke([] {}, 3 * kFrame);
  EXPECT_NEAR(pacer.WaitSeconds(loop.clock), 3 * kFrame, 1e-3) << "sleeps until the call";
  owner->CancelInvoke();
  owner->Invoke([] {}, 30.0f);
  EXPECT_NEAR(pacer.WaitSeconds(loop.clock), FramePacer::kMaxIdleWait, 1e-3)
      << "sleeps at most the idle limit";
  Tween::LocalMoveX(owner->transform(), 50, 1.0f);
  EXPECT_LE(pacer.WaitSeconds(loop.clock), kFrame + 1e-9) << "a running tween: the next step";
}

TEST_F(FramePacerTest, InputEndsTheSleepAndIsAnsweredInAStepAtOnce) {
  SimulatedLoop loop;
  Probe* owner = AddProbe("Owner", "owner");
  owner->Invoke([] {}, 60.0f);
  FramePacer pacer(loop, kFrame);
  for (int i = 0; i < 10; ++i) pacer.Turn();
  std::vector<long> answeredInStep;
  loop.onInput = [&] { answeredInStep.push_back(loop.steps + 1); };  // the step about to run
  // A tap in the middle of a sleep, then two more events before the next step falls due.
  const double tap = loop.clock + 0.05 + kFrame / 3;
  loop.inputAt = {tap, tap + 0.001, tap + 0.002};
  while (loop.clock < tap) pacer.Turn();
  EXPECT_DOUBLE_EQ(loop.clock, tap) << "woken by the tap, not by the timeout";
  ASSERT_EQ(answeredInStep.size(), 1u);
  EXPECT_EQ(answeredInStep[0], loop.steps) << "the steps slept through ran, the last with the tap";
  const long afterTap = loop.steps;
  pacer.Turn();
  EXPECT_EQ(loop.steps, afterTap + 1) << "the next event gets a step before its time";
  EXPECT_EQ(answeredInStep.back(), loop.steps);
  pacer.Turn();
  EXPECT_EQ(loop.steps, afterTap + 1) << "never more than one step ahead of the clock";
  ASSERT_EQ(answeredInStep.size(), 3u);
  EXPECT_EQ(answeredInStep.back(), loop.steps + 1) << "the third waits, queued, for the next step";
  const double gameAhead = (static_cast<double>(loop.steps) - 1) * kFrame - (loop.clock - 100.0);
  EXPECT_LE(gameAhead, kFrame + 1e-9);
}

TEST_F(FramePacerTest, AStalledMachineCatchesUpABoundedNumberOfSteps) {
  SimulatedLoop loop;
  FramePacer pacer(loop, kFrame);
  pacer.Turn();
  loop.clock += 5.0;  // the machine stood still
  pacer.Turn();
  EXPECT_EQ(loop.steps, 1 + FramePacer::kMaxCatchUp);
  EXPECT_GT(pacer.WaitSeconds(loop.clock), 0) << "the rest was dropped: nothing is overdue";
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The loop's slow housekeeping (the store's checkpoint) runs only in quiet turns: never while
// the game's motion runs, never within kCalmAfterInput of input; with decoration alone moving it
// runs (the main screen is never without it).
TEST_F(FramePacerTest, IdleHousekeepingWaitsForQuietWithoutInputOrMotion) {
  SimulatedLoop loop;
  Probe* owner = AddProbe("Owner", "owner");
  owner->Invoke([] {}, 60.0f);  // nothing else due for a minute
  FramePacer pacer(loop, kFrame);
  Tween::LocalMoveX(owner->transform(), 50, 2.0f);
  const double start = loop.clock;
  while (loop.clock < start + 2.0) pacer.Turn();
  EXPECT_TRUE(loop.idles.empty()) << "housekeeping while a tween ran, at step " << loop.idles[0];
  // Taps half a second apart, then none.
  const double tapFrom = loop.clock + 1.5;
  loop.inputAt = {tapFrom, tapFrom + 0.5, tapFrom + 1.0};
  while (loop.clock < tapFrom + 1.0 + 3.0) pacer.Turn();
  ASSERT_FALSE(loop.idles.empty());
  const long firstTapStep = std::lround((tapFrom - start) / kFrame);
  const long lastTapStep = firstTapStep + 60;
  for (long at : loop.idles) {
    EXPECT_TRUE(at <= firstTapStep || at >= lastTapStep + 90)
        << "housekeeping at step " << at << ", taps from step " << firstTapStep << " to "
        << lastTapStep;
  }
  EXPECT_GE(loop.idles.back(), lastTapStep + 90);

  // Ambient decoration alone (an endless pulse): quiet, once calm.
  Tween::Scale(owner->transform(), 1.5f, 0.5f).SetLoops(-1);
  Redraw::SetAmbient(*owner->transform(), true);
  loop.idles.clear();
  const double pulseFrom = loop.clock;
  while (loop.clock < pulseFrom + 3.0) pacer.Turn();
  EXPECT_TRUE(pacer.Calm());
  EXPECT_FALSE(loop.idles.empty());
}

}  // namespace
}  // namespace engine
