// Routines: countdowns and staged effects written as coroutines that wait for game seconds.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/time/GameTime.h"
#include "engine/time/Routine.h"
#include "tests/engine/core/SceneFixture.h"

namespace engine {
namespace {

using test::Probe;
using test::SceneFixture;

// Notes the frame each step runs in; `token` lives in the routine's frame.
Routine Steps(std::vector<long>* frames, std::shared_ptr<int> token) {
  // This runs inside the StartRoutine call, before the first wait, so the caller's own frame is
  // the first one noted.
  frames->push_back(Time::frameCount());
  co_await WaitForSeconds(1.0f);
  frames->push_back(Time::frameCount());
  co_await WaitForSeconds(0.5f);
  frames->push_back(Time::frameCount());
  // A wait of zero still suspends: the next note comes one frame later, at 101 after 100.
  co_await WaitForSeconds(0);
  frames->push_back(Time::frameCount());
  // Reached after the last wait has ended, so the value tells whether the routine finished, while
  // the use count tells whether its frame still holds a copy.
  ++*token;
}

// Fails after a wait, so the exception comes up while frames are running and not inside
// StartRoutine.
Routine Throws(int* reached) {
  co_await WaitForSeconds(0.1f);
  ++*reached;
  throw std::runtime_error("broken countdown");
}

class RoutineTest : public SceneFixture {};

TEST_F(RoutineTest, WaitsFollowGameTimeStepByStep) {
  Probe* owner = AddProbe("Owner", "owner");
  Frames(10);
  std::vector<long> frames;
  auto token = std::make_shared<int>(0);
  owner->StartRoutine(Steps(&frames, token));
  EXPECT_EQ(frames, std::vector<long>{10}) << "runs to its first wait at once";
  Frames(200);
  // Asked at frame 10 for 1 s: frame 70; then half a second: frame 100; then the next frame.
  EXPECT_EQ(frames, (std::vector<long>{10, 70, 100, 101}));
  EXPECT_EQ(*token, 1);
  EXPECT_EQ(token.use_count(), 1) << "a finished routine lets go of its frame";
}

TEST_F(RoutineTest, ARoutineDiesWithItsOwner) {
  for (bool immediate : {false, true}) {
    Runtime::Reset();
    Probe* owner = AddProbe("Owner", "owner");
    std::vector<long> frames;
    auto token = std::make_shared<int>(0);
    owner->StartRoutine(Steps(&frames, token));
    // Started at frame 0, the routine has noted frames 0 and 60 and is waiting for frame 90, so
    // the owner goes while a wait is pending.
    Frames(80);
    ASSERT_EQ(frames.size(), 2u);
    if (immediate) {
      Object::DestroyImmediate(owner->gameObject());
    } else {
      Object::Destroy(owner->gameObject());
    }
    Frames(100);
    EXPECT_EQ(frames.size(), 2u) << "no step after the owner is gone";
    EXPECT_EQ(*token, 0);
    EXPECT_EQ(token.use_count(), 1) << "the suspended routine's frame is freed";
  }
}

TEST_F(RoutineTest, RoutinesLeftAtTheEndOfARunAreFreed) {
  Probe* owner = AddProbe("Owner", "owner");
  std::vector<long> frames;
  auto token = std::make_shared<int>(0);
  owner->StartRoutine(Steps(&frames, token));
  Frames(5);
  // The owner is not destroyed by hand here: ending the run must itself free a routine still in
  // its first wait.
  Runtime::Reset();
  EXPECT_EQ(token.use_count(), 1);
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndTheGameGoesOn) {
  Probe* owner = AddProbe("Owner", "owner");
  int reached = 0, beats = 0;
  owner->StartRoutine(Throws(&reached));
  // The routine throws after 0.1 s, so both beats, due at 0.5 s and 1 s, come after the failure.
  owner->InvokeRepeating([&beats] { ++beats; }, 0.5f, 0.5f);
  Frames(60);
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(beats, 2);
  EXPECT_EQ(WarningsWith({"routine", "Owner", "broken countdown"}).size(), 1u)
      << ::testing::PrintToString(warnings);
}

}  // namespace
}  // namespace engine
