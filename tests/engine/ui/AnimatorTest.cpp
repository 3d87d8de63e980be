// The tank's firing animation: a clip that plays once and goes back to a looping idle, restarted
// from its entry state for every shot.
#include "engine/ui/Animator.h"

#include <gtest/gtest.h>

#include "tests/engine/core/SceneFixture.h"

namespace engine {
namespace {

using test::Lines;
using test::SceneFixture;

class AnimatorTest : public SceneFixture {
 protected:
  Animator* MakeAnimator(std::vector<Animator::State> states, std::string entry = "") {
    GameObject* o = scene().CreateGameObject("Tank");
    auto* a = o->AddComponent<Animator>();
    a->states = std::move(states);
    a->entry = std::move(entry);
    // All animators made in one test report into the same list, in the order their states are
    // entered.
    a->onStateEnter.AddListener([this](const std::string& name) { entered.push_back(name); });
    return a;
  }
  // Each state gives its name, its length in seconds, whether it loops and the state that follows,
  // empty for none. The shot lasts 30 frames.
  Animator* Gun() {
    return MakeAnimator(
        {{"Idle", 1.0f, true, ""}, {"GunHitAni", 0.5f, false, "Idle"}, {"Die", 0.3f, false, ""}},
        "GunHitAni");
  }
  Lines entered;
};

TEST_F(AnimatorTest, EntryStatePlaysOnceThenGoesOnToItsLoopingNext) {
  Animator* a = Gun();
  EXPECT_EQ(a->CurrentStateName(), "GunHitAni") << "the entry state from the start";
  Frames(29);
  EXPECT_TRUE(a->IsName("GunHitAni"));
  EXPECT_NEAR(a->NormalizedTime(), 29.0f / 30, 1e-4f);
  // Frame 31 in all, one past the end of the clip, so the result does not hang on how frame 30
  // rounds.
  Frames(2);
  EXPECT_TRUE(a->IsName("Idle"));
  EXPECT_NEAR(a->NormalizedTime(), 1.0f / 60, 1e-4f) << "the leftover time carries on";
  Frames(60);
  EXPECT_TRUE(a->IsName("Idle"));
  EXPECT_NEAR(a->NormalizedTime(), 61.0f / 60, 1e-3f) << "a loop counts its turns";
  EXPECT_EQ(entered, Lines{"Idle"});
}

TEST_F(AnimatorTest, PlayRestartAndRebind) {
  Animator* a = Gun();
  Frames(40);
  ASSERT_TRUE(a->IsName("Idle"));

  a->Play("Die");
  // Far beyond the clip's 18 frames: the time must stop at 1 instead of growing as it does in a
  // loop.
  Frames(60);
  EXPECT_TRUE(a->IsName("Die")) << "a clip without a next holds its end";
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 1);

  a->Rebind();
  Animator::StateInfo shot = a->CurrentState();
  EXPECT_TRUE(shot.IsName("GunHitAni"));
  EXPECT_FLOAT_EQ(shot.normalizedTime, 0);
  Frames(10);
  a->Restart();
  EXPECT_TRUE(a->IsName("GunHitAni"));
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 0);
  Frames(40);
  EXPECT_TRUE(a->IsName("Idle"));
  EXPECT_TRUE(shot.IsName("GunHitAni")) << "a captured state is a snapshot";

  a->Play("Idle", 0.5f);
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.5f);
  // An unknown name leaves the current state playing and adds nothing to entered; the one warning
  // names both the state and the object.
  a->Play("Nope");
  EXPECT_TRUE(a->IsName("Idle"));
  EXPECT_EQ(WarningsWith({"Nope", "Tank"}).size(), 1u);

  // The entry state taken at creation is not reported, but Rebind and Restart each report it, and
  // so does playing the state that is already current.
  EXPECT_EQ(entered, (Lines{"Idle", "Die", "GunHitAni", "GunHitAni", "Idle", "Idle"}));
}

TEST_F(AnimatorTest, DisabledOrInactiveAnimatorsStandStill) {
  Animator* a = Gun();
  a->SetEnabled(false);
  Frames(60);
  EXPECT_TRUE(a->IsName("GunHitAni"));
  a->SetEnabled(true);
  a->gameObject()->SetActive(false);
  Frames(60);
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 0);
  a->gameObject()->SetActive(true);
  // Time stood still through both pauses, so the clip needs its full 30 frames from here.
  Frames(31);
  EXPECT_TRUE(a->IsName("Idle"));
}

TEST_F(AnimatorTest, LongStepsChainsOfEmptyClipsAndMissingStates) {
  Animator* chain =
      MakeAnimator({{"A", 0.1f, false, "B"}, {"B", 0.1f, false, "C"}, {"C", 0.1f, false, ""}});
  // One step of 0.25 s uses up A and B at 0.1 s each and leaves 0.05 s, half of C. The states
  // passed through are still reported.
  chain->Advance(0.25f);
  EXPECT_TRUE(chain->IsName("C"));
  EXPECT_NEAR(chain->NormalizedTime(), 0.5f, 1e-4f);
  EXPECT_EQ(entered, (Lines{"B", "C"}));

  // Clips of no length use up no time, so following them until the step is spent would go round
  // without end.
  Animator* ring = MakeAnimator({{"A", 0, false, "B"}, {"B", 0, false, "A"}});
  ring->Advance(0.1f);  // must come back
  EXPECT_TRUE(ring->IsName("A") || ring->IsName("B"));

  Animator* wrongEntry = MakeAnimator({{"Idle", 1, true, ""}}, "Missing");
  EXPECT_TRUE(wrongEntry->IsName("Idle"));
  // Looks for the missing entry state a second time, yet the warning must not be repeated.
  wrongEntry->Rebind();
  EXPECT_EQ(WarningsWith({"no entry state 'Missing'"}).size(), 1u) << "said once";

  // Without states there is nothing to enter, and each call must leave an empty name and a time of
  // zero.
  Animator* empty = MakeAnimator({});
  EXPECT_EQ(empty->CurrentStateName(), "");
  empty->Restart();
  empty->Advance(1);
  Frames(2);
  EXPECT_FLOAT_EQ(empty->NormalizedTime(), 0);
}

}  // namespace
}  // namespace engine
