/*
 * Checks how a sequence plays tweens, intervals and callbacks on one shared timeline, and how it
 * ends early. The tests build a sequence, step the runtime by frames of 1/60 s, then compare
 * target values and a log of callbacks stamped with their frame. Normal runs come first, with
 * appended and joined steps, followed by kills, destroyed targets and a callback that stops its
 * own sequence. The scene, the runtime and the tween runner are global, so the fixture resets them
 * around each test.
 */
#include "engine/tween/Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/time/GameTime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

// At this step 0.5 s is 30 frames and 0.25 s is 15, which is where the frame numbers in the
// expected logs come from.
constexpr float kFrame = 1.0f / 60.0f;

class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Log::SetQuiet(true);
  }
  // The reset comes while the fixture is still alive, since callbacks made by Note point back to
  // its log.
  void TearDown() override {
    Runtime::Reset();
    Log::SetQuiet(false);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Runtime::Frame(kFrame);
  }
  static Transform* Make(const char* name) {
    return Scene::Current().CreateGameObject(name)->transform();
  }
  // Linear easing makes the position proportional to the time passed, so values halfway through
  // can be worked out by hand.
  static Tween MoveX(Transform* t, float x, float seconds) {
    return Tween::LocalMoveX(t, x, seconds).SetEase(Ease::Linear);
  }
  // What ran, with the frame it ran in.
  std::vector<std::string> log;
  // The frame is read when the callback runs, not when it is made. The callback holds the
  // fixture's address, so it must not run after the test is over.
  auto Note(std::string what) {
    return [this, what] { log.push_back(what + "@" + std::to_string(Time::frameCount())); };
  }
};

TEST_F(SequenceTest, AppendedTweensRunInTurnEachFromWhereTheLastLeftOff) {
  Transform* t = Make("Pop");
  Sequence seq;
  seq.Append(MoveX(t, 100, 0.5f).OnComplete(Note("first")))
      .Append(MoveX(t, 200, 0.5f).OnComplete(Note("second")))
      .OnComplete(Note("all"));
  EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
  Frames(15);
  EXPECT_NEAR(t->localPosition.x, 50.0f, 1e-3f);
  Frames(15);
  EXPECT_FLOAT_EQ(t->localPosition.x, 100.0f);
  Frames(15);  // the second leg went on in the same frame the first ended: no frame lost between
  EXPECT_NEAR(t->localPosition.x, 150.0f, 1e-3f);
  Frames(15);
  EXPECT_FLOAT_EQ(t->localPosition.x, 200.0f);
  // When the last step ends, its own callback runs before the sequence's, both in frame 60.
  EXPECT_EQ(log, (std::vector<std::string>{"first@30", "second@60", "all@60"}));
  Frames(30);
  EXPECT_EQ(log.size(), 3u);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(SequenceTest, JoinRunsAlongsideAndIntervalsAndCallbacksKeepTheirPlace) {
  Transform* t = Make("Pop");
  auto* image = t->gameObject()->AddComponent<Image>();
  Sequence seq;
  seq.Append(Tween::Scale(t, 2.0f, 0.25f))
      .AppendCallback(Note("grown"))
      .Append(Tween::Fade(image, 0.0f, 0.5f).SetEase(Ease::Linear))
      .Join(MoveX(t, 60, 0.25f))
      .AppendInterval(0.25f)
      .AppendCallback(Note("rested"))
      .OnComplete(Note("all"));
  // The scale takes 0 to 0.25 s, the fade 0.25 to 0.75 s and the interval the last 0.25 s. The
  // joined move starts with the fade and ends before it, at 0.5 s, so it adds nothing to the
  // total.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
  Frames(15);
  EXPECT_EQ(t->localScale.x, 2.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"grown@15"}));
  Frames(15);  // the joined move is done, the fade half way
  EXPECT_FLOAT_EQ(t->localPosition.x, 60.0f);
  EXPECT_NEAR(image->color.a, 0.5f, 1e-3f);
  Frames(15);
  EXPECT_EQ(image->color.a, 0.0f);
  EXPECT_EQ(log.size(), 1u);  // the interval is still running
  Frames(15);
  EXPECT_EQ(log, (std::vector<std::string>{"grown@15", "rested@60", "all@60"}));
}

TEST_F(SequenceTest, RunsFromTheFrameAfterTheOneThatMadeIt) {
  Transform* t = Make("Pop");
  Frames(3);
  Sequence seq;
  seq.Append(MoveX(t, 60, 1.0f));
  EXPECT_EQ(t->localPosition.x, 0.0f);
  Frames(1);
  // One frame is 1/60 of the way to 60, which is 1. A tween moved twice per frame would be at 2.
  EXPECT_NEAR(t->localPosition.x, 1.0f, 1e-3f);
  // Moved by the sequence only, not by the runner as well.
  EXPECT_EQ(Tweens::ActiveCount(), 1u);
  Frames(59);
  EXPECT_FLOAT_EQ(t->localPosition.x, 60.0f);
}

TEST_F(SequenceTest, KilledWithAnyOfItsTargetsWithoutCallingBack) {
  Transform* first = Make("First");
  Transform* second = Make("Second");
  Sequence byTarget, byObject;
  byTarget.Append(MoveX(first, 100, 0.5f)).Append(MoveX(second, 100, 0.5f));
  byTarget.AppendCallback(Note("byTarget")).OnComplete(Note("byTarget.all"));
  byObject.Append(Tween::Scale(first, 2.0f, 0.5f)).OnComplete(Note("byObject.all"));
  Frames(10);
  EXPECT_EQ(Tween::Kill(second), 1);  // a later step's target kills the sequence too
  // Both sequences animate the first object, but one is already dead from the kill above, so this
  // counts just the other.
  EXPECT_EQ(Tween::Kill(first->gameObject()), 1);
  const float x = first->localPosition.x;
  Frames(90);
  // A plain kill leaves the target where it was, neither finishing the move nor taking it back.
  EXPECT_EQ(first->localPosition.x, x);
  EXPECT_EQ(second->localPosition.x, 0.0f);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(byTarget.IsActive());
  EXPECT_FALSE(byObject.IsActive());
}

TEST_F(SequenceTest, DiesQuietlyWhenATargetOrItsLinkIsDestroyed) {
  Transform* bullet = Make("Bullet");
  Transform* other = Make("Other");
  GameObject* owner = Scene::Current().CreateGameObject("Tank");
  Sequence flight, linked;
  flight.Append(MoveX(bullet, 100, 0.3f)).AppendCallback(Note("impact"));
  // Nothing in this sequence animates the owner. The link alone ties the sequence to its life.
  linked.Append(MoveX(other, 100, 0.3f)).AppendCallback(Note("linked")).SetLink(owner);
  Frames(5);
  Object::Destroy(bullet->gameObject());
  Object::DestroyImmediate(owner);
  Frames(60);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(flight.IsActive());
  EXPECT_FALSE(linked.IsActive());
  // The move stopped about 5 of its 18 frames in, and its target, still alive, was not pushed to
  // the end.
  EXPECT_LT(other->localPosition.x, 100.0f);
}

TEST_F(SequenceTest, KillWithCompleteEndsEveryStepInOrder) {
  Transform* t = Make("Pop");
  Sequence seq;
  seq.Append(MoveX(t, 100, 0.5f).OnComplete(Note("moved")))
      .AppendInterval(1.0f)
      .AppendCallback(Note("callback"))
      .Append(Tween::Scale(t, 3.0f, 0.5f))
      .OnComplete(Note("all"));
  // After 0.05 s the first move is still running and the later steps have not begun, so completing
  // has to carry out all of them.
  Frames(3);
  seq.Kill(true);
  EXPECT_EQ(t->localPosition.x, 100.0f);
  EXPECT_EQ(t->localScale.x, 3.0f);
  // Everything is stamped with frame 3 because Kill(true) runs the remaining callbacks before it
  // returns, without waiting out the interval.
  EXPECT_EQ(log, (std::vector<std::string>{"moved@3", "callback@3", "all@3"}));
  Frames(60);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(SequenceTest, ACallbackThatKillsItsSequenceStopsTheRest) {
  Transform* t = Make("Pop");
  Sequence seq;
  seq.AppendInterval(0.1f)
      .AppendCallback([&seq, this] {
        log.push_back("stop");
        // Called from within the sequence's own step. Without the complete argument, neither the
        // move after it nor the final callback may run.
        seq.Kill();
      })
      .Append(MoveX(t, 100, 0.5f))
      .OnComplete(Note("all"));
  Frames(60);
  EXPECT_EQ(log, (std::vector<std::string>{"stop"}));
  EXPECT_EQ(t->localPosition.x, 0.0f);
}

TEST_F(SequenceTest, OnlyIntervalsAndCallbacksRunOnGameTime) {
  Sequence seq;
  seq.AppendCallback(Note("now")).AppendInterval(0.5f).AppendCallback(Note("later"));
  Frames(40);
  // A leading callback waits for the first frame instead of running when it is appended. The
  // interval still counts from the start, so 0.5 s ends at frame 30 and not 31.
  EXPECT_EQ(log, (std::vector<std::string>{"now@1", "later@30"}));
}

}  // namespace
}  // namespace engine
