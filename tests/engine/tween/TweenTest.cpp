/*
 * Steps the runtime in fixed frames and checks what tweens leave behind: property values,
 * completion counts and whether their handles still report them as active. A test makes objects in
 * the current scene, starts tweens through the static Tween functions, advances with Frames and
 * then reads the transform or graphic directly. Expected values follow from counting frames, so a
 * changed duration or delay means recounting the steps after it. The runtime, the log's quiet
 * switch and the journal are shared by the whole process, so the fixture resets them around each
 * test, and the table tests reset the runtime again for each row.
 */
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Journal.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/time/GameTime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Summed in float, sixty of these are not exactly one second. Values in the middle of a run are
// therefore compared with a tolerance, while ends are mostly compared exactly, because a finished
// tween must have written its target value itself.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kTolerance = 1e-3f;

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Log::SetQuiet(true);
    // Comes after the reset, so nothing the reset may write is left over for a test that searches
    // the journal.
    Journal::Clear();
  }
  void TearDown() override {
    // Many callbacks hold references to locals of the test body, which are gone by now. This works
    // because a reset drops running tweens without calling their completions.
    Runtime::Reset();
    Log::SetQuiet(false);
    Journal::Clear();
  }
  // Runs whole runtime frames, not bare tween ticks: component updates run too, and objects given
  // to Destroy go at the end of the frame.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Runtime::Frame(kFrame);
  }
  static GameObject* Make(const char* name, GameObject* parent = nullptr) {
    return Scene::Current().CreateGameObject(name, parent);
  }
};

// Frames of 1/60 s: 15 frames are a quarter of a second.
struct EaseCase {
  const char* name;
  Ease ease;
  // Both values are x on a move from 0 to 100, so they read as the eased fraction in percent.
  // InQuad at a quarter is 0.25 squared, 6.25; OutQuad is 1 - 0.75 squared, 43.75.
  float atQuarter;
  float atHalf;
};

TEST_F(TweenTest, EachEaseGivesItsCurveFromStartToExactEnd) {
  // The Back eases leave the range on purpose: InBack dips below 0 and OutBack passes 100, so
  // eased values must not be clamped between start and end.
  const EaseCase cases[] = {
      {"Linear", Ease::Linear, 25.0f, 50.0f},        {"InSine", Ease::InSine, 7.612f, 29.289f},
      {"OutSine", Ease::OutSine, 38.268f, 70.711f},  {"InOutSine", Ease::InOutSine, 14.645f, 50.0f},
      {"InQuad", Ease::InQuad, 6.25f, 25.0f},        {"OutQuad", Ease::OutQuad, 43.75f, 75.0f},
      {"InOutQuad", Ease::InOutQuad, 12.5f, 50.0f},  {"InCubic", Ease::InCubic, 1.5625f, 12.5f},
      {"OutCubic", Ease::OutCubic, 57.8125f, 87.5f}, {"InOutCubic", Ease::InOutCubic, 6.25f, 50.0f},
      {"InBack", Ease::InBack, -6.414f, -8.770f},    {"OutBack", Ease::OutBack, 81.741f, 108.770f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the test, not once per row, so each row needs its own reset to start
    // without the previous row's tween.
    Runtime::Reset();
    Transform* t = Make("Mover")->transform();
    // The 7 in y is a marker: a move along x must still leave it there at the end.
    t->localPosition = {0, 7, 0};
    Tween tween = Tween::LocalMoveX(t, 100.0f, 1.0f).SetEase(c.ease);
    EXPECT_EQ(t->localPosition.x, 0.0f);
    Frames(15);
    EXPECT_NEAR(t->localPosition.x, c.atQuarter, kTolerance);
    Frames(15);
    EXPECT_NEAR(t->localPosition.x, c.atHalf, kTolerance);
    // 15 + 15 + 29 = 59 frames, one short of the second. The tween must still be active here and
    // end in the very next frame, in spite of rounding in the summed time.
    Frames(29);
    EXPECT_TRUE(tween.IsActive());
    Frames(1);
    EXPECT_EQ(t->localPosition.x, 100.0f);
    EXPECT_EQ(t->localPosition.y, 7.0f);
    EXPECT_FALSE(tween.IsActive());
  }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  Transform* t = Make("Mover")->transform();
  Tween::LocalMoveX(t, 100.0f, 1.0f);
  // Half way, OutQuad gives 1 - 0.5 squared = 0.75, where a linear move would be at 50.
  Frames(30);
  EXPECT_NEAR(t->localPosition.x, 75.0f, kTolerance);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  Transform* t = Make("Mover")->transform();
  Tween::LocalMoveX(t, 100.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
  Frames(15);
  t->localPosition.x = 50.0f;  // moved by someone else while the tween waits
  // Frame 29 of a 30-frame delay, the last one in which the tween may not touch x.
  Frames(14);
  EXPECT_EQ(t->localPosition.x, 50.0f);  // a waiting tween leaves the property alone
  // The first frame ends the delay and reads 50 as the start; the next 30 are half the run, so x
  // is 50 + (100 - 50) / 2 = 75. A start read at creation would give 50.
  Frames(1 + 30);
  EXPECT_NEAR(t->localPosition.x, 75.0f, kTolerance);
  Frames(30);
  EXPECT_EQ(t->localPosition.x, 100.0f);
}

TEST_F(TweenTest, CompletionRunsOnceExactlyAtTheEnd) {
  Transform* t = Make("Coin")->transform();
  int completed = 0;
  Tween::Scale(t, 1.5f, 0.1f).OnComplete([&] { ++completed; });
  // 0.1 s is six frames, so five must not complete it.
  Frames(5);
  EXPECT_EQ(completed, 0);
  Frames(1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(t->localScale, (Vector3{1.5f, 1.5f, 1.5f}));
  Frames(60);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, TweenMadeInACompletionStartsInTheNextTick) {
  Transform* t = Make("Coin")->transform();
  int backDone = 0;
  // The inner callback refers to backDone itself, not to the outer callback's copy of anything, so
  // it stays valid once the outer one is gone. The coin handle is needed only while the outer
  // callback runs.
  Tween::Scale(t, 2.0f, 0.1f).OnComplete([&, coin = Handle<Transform>(t)] {
    Tween::Scale(coin, 1.0f, 0.1f).OnComplete([&] { ++backDone; });
  });
  Frames(6);
  EXPECT_EQ(t->localScale.x, 2.0f);  // the way back has not moved yet
  // One tick of the way back with the default ease covers 1 - (5/6) squared, about 0.31, so the
  // scale is near 1.69. Two ticks would already give about 1.44, so the bounds below also catch a
  // double step.
  Frames(1);
  EXPECT_LT(t->localScale.x, 2.0f);
  EXPECT_GT(t->localScale.x, 1.5f);
  Frames(5);
  EXPECT_EQ(t->localScale.x, 1.0f);
  EXPECT_EQ(backDone, 1);
}

// Starts a one-second move in its second frame update and notes the game time it did so.
class StartsAMove : public Behaviour {
 public:
  void Update() override {
    // Acts in the second update alone; later updates must not start the move again.
    if (++updates != 2) return;
    startedAt = Time::time();
    tween = Tween::LocalMoveX(transform(), 60.0f, 1.0f).SetEase(Ease::Linear).OnComplete([this] {
      completedAt = Time::time();
    });
  }
  int updates = 0;
  // Negative means not yet set, since game time does not go below zero.
  float startedAt = -1, completedAt = -1;
  Tween tween;
};

TEST_F(TweenTest, TweenMadeInAnUpdateEndsItsDurationLater) {
  auto* b = Make("Mover")->AddComponent<StartsAMove>();
  Frames(2);
  ASSERT_GT(b->startedAt, 0.0f);
  EXPECT_EQ(b->transform()->localPosition.x, 0.0f);  // not moved in the frame that made it
  // The move covers one unit per frame, so 59 frames after its own it stands at 59. Had it also
  // advanced in the frame that made it, it would be finished here and the measured span would be a
  // frame short.
  Frames(59);
  EXPECT_TRUE(b->tween.IsActive());
  EXPECT_NEAR(b->transform()->localPosition.x, 59.0f, kTolerance);
  Frames(1);
  EXPECT_EQ(b->transform()->localPosition.x, 60.0f);
  EXPECT_NEAR(b->completedAt - b->startedAt, 1.0f, 1e-4f);
}

struct LoopCase {
  const char* name;
  // Counts runs in total, not repeats after the first: 3 runs of one second last 180 frames. -1
  // goes on without end.
  int loops;
  LoopType type;
  int frames;
  float x;
  bool active;
};

TEST_F(TweenTest, LoopsRestartOrComeBack) {
  // 0 -> 10 over 1 s, linear.
  const LoopCase cases[] = {
      {"restart second run mid", 3, LoopType::Restart, 90, 5.0f, true},
      {"restart third run quarter", 3, LoopType::Restart, 135, 2.5f, true},
      {"restart done at end", 3, LoopType::Restart, 180, 10.0f, false},
      {"yoyo first leg", 2, LoopType::Yoyo, 30, 5.0f, true},
      {"yoyo coming back", 2, LoopType::Yoyo, 75, 7.5f, true},
      {"yoyo even runs end at start", 2, LoopType::Yoyo, 120, 0.0f, false},
      {"yoyo odd runs end at end", 3, LoopType::Yoyo, 180, 10.0f, false},
      {"yoyo for ever", -1, LoopType::Yoyo, 615, 2.5f, true},
      {"yoyo for ever on an odd run", -1, LoopType::Yoyo, 675, 7.5f, true},
      {"restart for ever", -1, LoopType::Restart, 615, 2.5f, true},
  };
  // With Yoyo, runs counted from zero go forward when even and back when odd. 615 frames are 10
  // runs and 15 frames, so x is 2.5 on the way out; 675 are 11 runs and 15 frames, so x is 10 -
  // 2.5 = 7.5.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    Transform* t = Make("Mover")->transform();
    int completed = 0;
    Tween tween = Tween::LocalMoveX(t, 10.0f, 1.0f)
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completed; });
    Frames(c.frames);
    EXPECT_NEAR(t->localPosition.x, c.x, kTolerance);
    EXPECT_EQ(tween.IsActive(), c.active);
    // Completion belongs to the whole set of loops, so it does not fire between runs and an
    // endless tween has none.
    EXPECT_EQ(completed, c.active ? 0 : 1);
  }
}

TEST_F(TweenTest, KillByTargetStopsWithoutCompleting) {
  GameObject* star = Make("Star");
  auto* image = star->AddComponent<Image>();
  GameObject* other = Make("Other");
  int completed = 0;
  auto count = [&] { ++completed; };
  Tween::LocalMoveX(star->transform(), 100.0f, 1.0f).SetEase(Ease::Linear).OnComplete(count);
  Tween::Scale(star->transform(), 3.0f, 1.0f).OnComplete(count);
  // Its target is the image component, not the transform, which is why killing by the transform
  // below ends two tweens and spares this one.
  Tween fade = Tween::Fade(image, 0.0f, 1.0f).OnComplete(count);
  Tween otherMove = Tween::LocalMoveX(other->transform(), 100.0f, 1.0f).OnComplete(count);
  Frames(30);

  EXPECT_EQ(Tween::Kill(star->transform()), 2);
  Frames(60);
  EXPECT_NEAR(star->transform()->localPosition.x, 50.0f, kTolerance);  // left where it was
  EXPECT_FALSE(fade.IsActive());                                       // ran to its end
  EXPECT_EQ(image->color.a, 0.0f);
  EXPECT_EQ(completed, 2);  // the fade and the other object's move, not the killed ones

  // A second round on the same objects: the star gets one tween on its image and one on its
  // transform, so a kill through the object has to find both. The third tween, on the other
  // object, brings the count from 2 to 3.
  Tween::Fade(image, 1.0f, 1.0f).OnComplete(count);
  Tween::Rotate(star->transform(), {0, 0, 90}, 1.0f).OnComplete(count);
  Tween::Scale(other->transform(), 2.0f, 1.0f).OnComplete(count);
  Frames(10);
  EXPECT_EQ(Tween::Kill(Handle<GameObject>(star)), 2);  // image and transform alike
  Frames(60);
  EXPECT_EQ(completed, 3);
  EXPECT_FALSE(otherMove.IsActive());
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsBackOnce) {
  Transform* t = Make("Mover")->transform();
  int completed = 0;
  Tween tween =
      Tween::LocalMove(t, {10, 20, 0}, 1.0f).SetDelay(2.0f).OnComplete([&] { ++completed; });
  Frames(10);
  // Only 10 of the 120 delay frames have passed, so no start value was read yet. Completing must
  // still write the end value and call back at once.
  tween.Kill(true);
  EXPECT_EQ(t->localPosition, (Vector3{10, 20, 0}));
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(tween.IsActive());
  tween.Kill(true);
  // Goes past the 180 frames that delay and move would have taken together, so a tween left in the
  // runner would show up as a second completion.
  Frames(180);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DestroyedTargetEndsQuietly) {
  GameObject* bullet = Make("Bullet");
  auto* image = bullet->AddComponent<Image>();
  GameObject* spark = Make("Spark");
  int completed = 0;
  Tween move =
      Tween::LocalMoveY(bullet->transform(), 100.0f, 0.5f).OnComplete([&] { ++completed; });
  Tween fade = Tween::Fade(image, 0.0f, 0.5f).OnComplete([&] { ++completed; });
  // Loops without end, so nothing but the loss of its target can bring the active count to zero
  // below.
  Tween pulse = Tween::Scale(spark->transform(), 2.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);
  Frames(10);
  Object::Destroy(bullet);  // goes at the end of this frame
  Frames(1);
  // Covers the other way for a target to go: at once and between frames, while the bullet went at
  // the end of a frame.
  Object::DestroyImmediate(spark);
  Frames(60);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  EXPECT_FALSE(pulse.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, AnEndedTweensHandleLeavesLaterTweensAlone) {
  Transform* t = Make("Coin")->transform();
  int firstDone = 0, secondDone = 0;
  Tween first = Tween::Scale(t, 2.0f, 0.1f).OnComplete([&] { ++firstDone; });
  Frames(6);
  ASSERT_EQ(firstDone, 1);
  // Made after the first one ended: it may take the first one's place in the runner.
  Tween second =
      Tween::LocalMoveX(t, 60.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++secondDone; });
  // Each setter would leave a trace if it reached the second tween: the ease or the delay would
  // spoil the 30 at half way, the loops would keep it from ending, and the callback would add 10
  // to firstDone.
  first.SetEase(Ease::InBack).SetLoops(3).SetDelay(5).OnComplete([&] { firstDone += 10; });
  first.Kill(true);
  first.Kill();
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(second.IsActive());
  Frames(30);
  EXPECT_NEAR(t->localPosition.x, 30.0f, kTolerance);
  Frames(30);
  EXPECT_EQ(t->localPosition.x, 60.0f);
  EXPECT_EQ(firstDone, 1);
  EXPECT_EQ(secondDone, 1);
}

// Several targets with several tweens each, some ended or killed before a target goes, one target
// destroyed from a completion in the middle of a tick: only the destroyed target's tweens end,
// quietly, and a new object (which may reuse the memory) tweens as usual.
TEST_F(TweenTest, OnlyTheDestroyedTargetsTweensEnd) {
  GameObject* a = Make("A");
  GameObject* b = Make("B");
  GameObject* c = Make("C");
  auto* bImage = b->AddComponent<Image>();
  std::vector<std::string> done;
  // Copies the text into the callback, because the argument is gone by the time the tween ends,
  // but refers to the one shared list, so the order of completions across tweens can be checked.
  auto note = [&done](std::string what) { return [&done, what] { done.push_back(what); }; };
  // Three frames long, so it completes well before its target is destroyed and must stay in the
  // list as a normal completion.
  Tween::LocalMoveX(b->transform(), 10.0f, 0.05f).OnComplete(note("b.short"));
  Tween::LocalMoveX(a->transform(), 10.0f, 0.5f).OnComplete([&] {
    done.push_back("a.move");
    Object::DestroyImmediate(b);  // b's tweens after this one in the array are mid-tick
  });
  Tween::Scale(b->transform(), 2.0f, 1.0f).OnComplete(note("b.scale"));
  Tween::Fade(bImage, 0.0f, 1.0f).OnComplete(note("b.fade"));
  Tween killed = Tween::Rotate(b->transform(), {0, 0, 90}, 1.0f).OnComplete(note("b.rotate"));
  Tween::Scale(c->transform(), 3.0f, 1.0f).OnComplete(note("c.scale"));
  Tween::LocalMoveY(a->transform(), 5.0f, 1.0f).OnComplete(note("a.moveY"));
  Frames(6);
  killed.Kill();
  Frames(1);
  // May take the place b's ended tweens left: it must not go with b.
  Tween::LocalMoveY(c->transform(), 8.0f, 0.5f).OnComplete(note("c.late"));
  // 6 + 1 + 23 = 30 frames, the one in which the half-second move of a completes and destroys b.
  // The three left active are c.scale, a.moveY and c.late.
  Frames(23);
  EXPECT_EQ(done, (std::vector<std::string>{"b.short", "a.move"}));
  EXPECT_EQ(Tweens::ActiveCount(), 3u);
  GameObject* d = Make("D");
  Tween::LocalMoveX(d->transform(), 20.0f, 0.5f).OnComplete(note("d.move"));
  Frames(30);
  // c.late was made after frame 7 and ends in frame 37. The other three all end in frame 60 and
  // complete in the order they were made.
  EXPECT_EQ(done, (std::vector<std::string>{"b.short", "a.move", "c.late", "c.scale", "a.moveY",
                                            "d.move"}));
  EXPECT_EQ(d->transform()->localPosition.x, 20.0f);
  EXPECT_EQ(c->transform()->localScale.x, 3.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

struct TurnCase {
  const char* name;
  float from, to, half, end;
};

TEST_F(TweenTest, RotateTakesTheShortestWayPerAxis) {
  // From 350 to 10 the plain difference is -340, which shortens to +20, so half way is 360. From
  // 720 to 30, -690 becomes +30 and half way is 735. Angles are not wrapped on the way.
  const TurnCase cases[] = {
      {"350 to 10 turns +20", 350, 10, 360, 10},       {"10 to 350 turns -20", 10, 350, 0, 350},
      {"-170 to 170 turns -20", -170, 170, -180, 170}, {"0 to 90", 0, 90, 45, 90},
      {"720 to 30 turns +30", 720, 30, 735, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    Transform* t = Make("Turret")->transform();
    // Turns x and z together, as each axis must find its own short way, while y goes from 0 to 0
    // and must stay there.
    t->localEulerAngles = {c.from, 0, c.from};
    Tween::Rotate(t, {c.to, 0, c.to}, 1.0f).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(t->localEulerAngles.x, c.half, kTolerance);
    EXPECT_NEAR(t->localEulerAngles.z, c.half, kTolerance);
    EXPECT_EQ(t->localEulerAngles.y, 0.0f);
    Frames(30);
    // The end is the angle that was asked for, not start plus turn: 350 to 10 finishes on 10, not
    // on 370.
    EXPECT_EQ(t->localEulerAngles.z, c.end);
  }
}

TEST_F(TweenTest, RelativeTweensAddToTheStartValue) {
  Transform* t = Make("Mover")->transform();
  t->localPosition = {5, 1, 0};
  t->localEulerAngles = {0, 0, 10};
  // The vector is an offset here: x ends at 20 + 10 = 30 with the start read after the delay, and
  // the zero in y keeps the 1.
  Tween::LocalMove(t, {10, 0, 0}, 1.0f).SetRelative().SetDelay(0.5f);
  Tween::Rotate(t, {0, 0, 720}, 1.0f).SetRelative().SetEase(Ease::Linear);
  Frames(15);
  t->localPosition.x = 20;  // the start is read when the delay ends
  Frames(15);
  EXPECT_NEAR(t->localEulerAngles.z, 370.0f, kTolerance);  // a full turn, not the short way
  // Frame 90 in all: 30 of delay and 60 of move. The turn ended at frame 60 on 10 + 720 = 730,
  // which is not brought back into one circle.
  Frames(60);
  EXPECT_EQ(t->localPosition, (Vector3{30, 1, 0}));
  EXPECT_EQ(t->localEulerAngles.z, 730.0f);
}

TEST_F(TweenTest, FadeAndColourOfImagesAndTexts) {
  GameObject* o = Make("Tip");
  auto* image = o->AddComponent<Image>();
  auto* text = Make("Label", o)->AddComponent<Text>();
  image->color = {1, 0, 0, 1};
  text->color = {0, 0, 1, 1};
  Tween::Fade(image, 0.0f, 1.0f).SetEase(Ease::Linear);
  Tween::Color(text, engine::Color{1, 1, 1, 0}, 1.0f).SetEase(Ease::Linear);
  // Waits while the colour tween above still runs on the same text. Its delay ends at frame 120,
  // so it starts from the alpha of 0 left there and reaches 0.5 at frame 150.
  Tween::Fade(Handle<Text>(text), 0.5f, 0.5f).SetDelay(2.0f);
  Frames(30);
  EXPECT_EQ(image->color.r, 1.0f);  // a fade keeps the colour
  EXPECT_EQ(image->color.g, 0.0f);
  EXPECT_NEAR(image->color.a, 0.5f, kTolerance);
  EXPECT_NEAR(text->color.r, 0.5f, kTolerance);
  EXPECT_NEAR(text->color.b, 1.0f, kTolerance);
  EXPECT_NEAR(text->color.a, 0.5f, kTolerance);
  Frames(30);
  EXPECT_EQ(image->color, (engine::Color{1, 0, 0, 0}));
  EXPECT_EQ(text->color, (engine::Color{1, 1, 1, 0}));
  Frames(90);
  EXPECT_EQ(text->color, (engine::Color{1, 1, 1, 0.5f}));
}

TEST_F(TweenTest, WorldMovesUnderAPlacedParent) {
  GameObject* parent = Make("Page");
  parent->transform()->localPosition = {100, 0, 0};
  parent->transform()->localScale = {2, 2, 1};
  Transform* t = Make("Desc", parent)->transform();
  t->localPosition = {10, 10, 0};
  // The target is in world units and the parent doubles and shifts: x is 100 + 2 * 100 = 300 and y
  // is 2 * 50 = 100, which gives the local values checked below.
  Tween::Move(t, {300, 100, 0}, 0.5f);
  Frames(30);
  EXPECT_NEAR(t->position().x, 300.0f, kTolerance);
  EXPECT_NEAR(t->position().y, 100.0f, kTolerance);
  EXPECT_NEAR(t->localPosition.x, 100.0f, kTolerance);
  EXPECT_NEAR(t->localPosition.y, 50.0f, kTolerance);

  Tween::MoveX(t, 900.0f, 0.2f);
  Frames(12);
  EXPECT_NEAR(t->position().x, 900.0f, kTolerance);
  EXPECT_NEAR(t->position().y, 100.0f, kTolerance);
}

TEST_F(TweenTest, SingleAxisMoveLeavesTheOtherAxesFree) {
  Transform* t = Make("Banner")->transform();
  t->localPosition = {0, -232, 0};
  Tween::LocalMoveY(t, -175.0f, 0.5f);
  for (int i = 1; i <= 30; ++i) {
    // Plays the part of other code that owns x and writes it before each tick. A tween that wrote
    // back the whole vector would put an old x over it.
    t->localPosition.x = static_cast<float>(i);
    Frames(1);
  }
  EXPECT_EQ(t->localPosition, (Vector3{30, -175, 0}));
}

TEST_F(TweenTest, FailingCompletionIsLoggedAndTheRestRunOn) {
  Transform* a = Make("A")->transform();
  Transform* b = Make("B")->transform();
  bool secondRan = false;
  // Made first and due in the same tick as the next one, so its exception must be caught around
  // the callback, or b's completion would be lost.
  Tween::Scale(a, 2.0f, 0.1f).OnComplete([] { throw std::runtime_error("boom"); });
  Tween::Scale(b, 2.0f, 0.1f).OnComplete([&] { secondRan = true; });
  Frames(6);
  EXPECT_TRUE(secondRan);
  bool logged = false;
  for (const auto& e : Journal::Entries()) {
    // The empty defaults let entries without these keys be passed over. The quiet log set in SetUp
    // must not keep the message out of the journal.
    if (e.value("kind", "") == "log" && e.value("text", "").find("boom") != std::string::npos) {
      logged = true;
    }
  }
  EXPECT_TRUE(logged);
}

TEST_F(TweenTest, ResetForgetsTweensWithoutCompleting) {
  Transform* t = Make("Mover")->transform();
  int completed = 0;
  Tween tween = Tween::Scale(t, 2.0f, 1.0f).OnComplete([&] { ++completed; });
  Frames(10);
  Runtime::Reset();
  // Twice the tween's length, so a completion that survived the reset would have had time to fire.
  Frames(120);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, NullTargetGivesAnInactiveTween) {
  int completed = 0;
  // The setters must accept the inactive handle as well, so that callers can chain them without
  // testing the target first. Delay and duration take 66 frames, well inside the 120 run here.
  Tween tween =
      Tween::Scale(Handle<Transform>(), 2.0f, 0.1f).SetDelay(1).OnComplete([&] { ++completed; });
  Frames(120);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(completed, 0);
}

}  // namespace
}  // namespace engine
