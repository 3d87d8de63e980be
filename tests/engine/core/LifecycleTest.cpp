// The lifecycle the game's windows and boards rely on: when "when created", "on its first frame",
// "when enabled/disabled" and the frame update run, and in which order among objects.
#include <gtest/gtest.h>

#include "engine/assets/Templates.h"
#include "tests/engine/core/SceneFixture.h"

namespace engine {
namespace {

using test::Lines;
using test::Probe;
using test::SceneFixture;

// Root, A (with A1 under it), B saved inactive, C with two behaviours: the template order.
constexpr const char* kTree = R"({
  "name": "Root", "components": [{"type": "Probe", "label": "root"}],
  "children": [
    {"name": "A", "components": [{"type": "Probe", "label": "a"}],
     "children": [{"name": "A1", "components": [{"type": "Probe", "label": "a1"}]}]},
    {"name": "B", "active": false, "components": [{"type": "Probe", "label": "b"}]},
    {"name": "C", "components": [{"type": "Probe", "label": "c"}, {"type": "Probe", "label": "c2"}]}
  ]})";

// Runs a small template tree and lone probes through activation, enabling, reparenting and
// destruction, and compares the exact callback trace after each stage. Callbacks collect in one
// shared trace; TakeTrace empties it, so each comparison covers only what happened since the
// previous take. The order of callbacks among objects is therefore checked as strictly as their
// presence.
class LifecycleTest : public SceneFixture {
 protected:
  // Yields null when the template does not parse. EXPECT is used because gtest's ASSERT macros
  // return void and cannot stand in a function that returns a value.
  GameObject* InstantiateTree() {
    auto t = Templates::Parse(kTree, "Prefabs/Test/Tree");
    EXPECT_TRUE(t);
    return t ? Templates::Instantiate(*t, nullptr) : nullptr;
  }
};

// One tree lives through the whole table, so each step starts from the state the earlier ones
// left. Moving, adding or removing a step changes what the later ones must expect.
TEST_F(LifecycleTest, CallbacksFollowTheTemplateOrderThroughActivationChanges) {
  GameObject* root = InstantiateTree();
  ASSERT_TRUE(root);
  GameObject* a = root->Find("A");
  // Find has to reach inactive children as well: B is off here, and a later step switches it on
  // through this pointer.
  GameObject* b = root->Find("B");
  GameObject* c = root->Find("C");

  struct Step {
    const char* what;
    std::function<void()> act;
    Lines expected;
  };
  // The first step does nothing itself: its trace was written by InstantiateTree above. The
  // lambdas hold plain pointers, so nothing after the destroying step may use them.
  const Step steps[] = {
      {"instantiated active: created and enabled at once, the inactive branch waits",
       [] {},
       {"root.Awake", "root.OnEnable", "a.Awake", "a.OnEnable", "a1.Awake", "a1.OnEnable",
        "c.Awake", "c.OnEnable", "c2.Awake", "c2.OnEnable"}},
      {"first frame: every first-frame callback, then the updates, depth first",
       [] { Frames(1); },
       {"root.Start", "a.Start", "a1.Start", "c.Start", "c2.Start", "root.Update", "a.Update",
        "a1.Update", "c.Update", "c2.Update"}},
      {"second frame: updates only",
       [] { Frames(1); },
       {"root.Update", "a.Update", "a1.Update", "c.Update", "c2.Update"}},
      {"first activation of the saved-inactive branch: created now",
       [b] { b->SetActive(true); },
       {"b.Awake", "b.OnEnable"}},
      {"its first frame comes before its first update, in the next frame",
       [] { Frames(1); },
       {"b.Start", "root.Update", "a.Update", "a1.Update", "b.Update", "c.Update", "c2.Update"}},
      {"a parent turned off turns its children off",
       [a] { a->SetActive(false); },
       {"a.OnDisable", "a1.OnDisable"}},
      {"no updates while off",
       [] { Frames(1); },
       {"root.Update", "b.Update", "c.Update", "c2.Update"}},
      {"turned on again: enabled again, never created or started twice",
       [a] { a->SetActive(true); },
       {"a.OnEnable", "a1.OnEnable"}},
      {"sibling order is update order",
       [c] {
         // C moves ahead of A and B, and its two probes move with it. The same frame already
         // updates c and c2 before a, a1 and b.
         c->SetAsFirstSibling();
         Frames(1);
       },
       {"root.Update", "c.Update", "c2.Update", "a.Update", "a1.Update", "b.Update"}},
      {"destroyed at the end of the frame: disabled, then destroyed",
       [root] {
         // Destroy only marks the tree, so all six probes still get this frame's update. Then the
         // whole tree is disabled, in the new sibling order, before the first OnDestroy runs.
         Object::Destroy(root);
         Frames(1);
       },
       {"root.Update", "c.Update", "c2.Update", "a.Update", "a1.Update", "b.Update",
        "root.OnDisable", "c.OnDisable", "c2.OnDisable", "a.OnDisable", "a1.OnDisable",
        "b.OnDisable", "root.OnDestroy", "c.OnDestroy", "c2.OnDestroy", "a.OnDestroy",
        "a1.OnDestroy", "b.OnDestroy"}},
      {"nothing after", [] { Frames(2); }, {}},
  };
  for (const auto& step : steps) {
    step.act();
    EXPECT_EQ(TakeTrace(), step.expected) << step.what;
  }
  EXPECT_TRUE(scene().Roots().empty());
}

TEST_F(LifecycleTest, AnInactiveTemplateWakesOnFirstActivationOnly) {
  auto t = Templates::Parse(R"({"name": "Window", "active": false,
      "components": [{"type": "Probe", "label": "w"}],
      "children": [{"name": "Item", "components": [{"type": "Probe", "label": "item"}]}]})",
                            "Prefabs/Test/Window");
  ASSERT_TRUE(t);
  GameObject* window = Templates::Instantiate(*t, nullptr);
  ASSERT_TRUE(window);
  // Several frames, so that a wake-up merely postponed to a later frame would show up too.
  Frames(3);
  EXPECT_EQ(TakeTrace(), Lines{}) << "nothing runs while it was never active";

  // The trace is taken before any frame runs: Awake and OnEnable happen inside SetActive, parent
  // before child.
  window->SetActive(true);
  EXPECT_EQ(TakeTrace(), (Lines{"w.Awake", "w.OnEnable", "item.Awake", "item.OnEnable"}));
  // Off and on again before the first frame: OnDisable and OnEnable repeat, Awake does not, and
  // the Start still owed comes once, after the second OnEnable.
  window->SetActive(false);
  window->SetActive(true);
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"w.OnDisable", "item.OnDisable", "w.OnEnable", "item.OnEnable",
                                "w.Start", "item.Start", "w.Update", "item.Update"}));

  // One never activated is destroyed without ever being created.
  GameObject* never = Templates::Instantiate(*t, nullptr);
  // With no Awake behind them, OnDisable and OnDestroy are left out as well.
  Object::DestroyImmediate(never);
  EXPECT_EQ(TakeTrace(), Lines{});
}

TEST_F(LifecycleTest, AWindowShownHiddenInItsFirstFrameStartsWhenShownAgain) {
  // LoadOb: created active, then its active flag set to isShow = false before the next frame.
  GameObject* root = InstantiateTree();
  root->SetActive(false);
  Frames(2);
  // Drops the Awake, OnEnable and OnDisable lines from before, so the next comparison shows that
  // no Awake is repeated and that the pending Start calls were kept.
  TakeTrace();
  root->SetActive(true);
  Frames(1);
  EXPECT_EQ(TakeTrace(),
            (Lines{"root.OnEnable", "a.OnEnable", "a1.OnEnable", "c.OnEnable", "c2.OnEnable",
                   "root.Start", "a.Start", "a1.Start", "c.Start", "c2.Start", "root.Update",
                   "a.Update", "a1.Update", "c.Update", "c2.Update"}));
}

// An object runs only if its own flag and those of its parents are on. The test changes a child's
// own flag while its parent is off and checks that the child keeps it.
TEST_F(LifecycleTest, TurningOffAnInactiveChildsParentLeavesTheChildAlone) {
  GameObject* root = InstantiateTree();
  Frames(1);
  TakeTrace();
  root->SetActive(false);
  EXPECT_EQ(TakeTrace(), (Lines{"root.OnDisable", "a.OnDisable", "a1.OnDisable", "c.OnDisable",
                                "c2.OnDisable"}));
  root->Find("A/A1")->SetActive(false);  // already off through its parent
  // A1 is now off by its own flag, so OnEnable reaches a but not a1. B, saved inactive, is passed
  // over for the same reason.
  root->SetActive(true);
  EXPECT_EQ(TakeTrace(), (Lines{"root.OnEnable", "a.OnEnable", "c.OnEnable", "c2.OnEnable"}));
}

TEST_F(LifecycleTest, BehavioursCreatedDuringUpdateStartInTheNextFrame) {
  Probe* late = nullptr;
  // AddProbe runs this setup before the object enters the scene, so the hook is in place before
  // the first update. The check on late makes only one object, though the spawner updates in both
  // frames.
  AddProbe("Spawner", "spawner", nullptr, [&late](Probe& p) {
    p.onUpdate = [&late](Probe&) {
      if (!late) late = AddProbe("Late", "late");
    };
  });
  AddProbe("After", "after");
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"spawner.Awake", "spawner.OnEnable", "after.Awake",
                                "after.OnEnable", "spawner.Start", "after.Start", "spawner.Update",
                                "late.Awake", "late.OnEnable", "after.Update"}));
  // Late woke in the middle of the previous frame's updates but got neither Start nor Update
  // there. Now its Start runs ahead of all updates, and it updates last, as the newest root.
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"late.Start", "spawner.Update", "after.Update", "late.Update"}));
  ASSERT_TRUE(late);
}

// The new object wakes inside maker.Start, yet the running pass of Start calls does not pick it
// up, and it gets no update in that frame either.
TEST_F(LifecycleTest, ObjectsCreatedDuringStartStartInTheNextFrameToo) {
  AddProbe("Maker", "maker", nullptr,
           [](Probe& p) { p.onStart = [](Probe&) { AddProbe("Made", "made"); }; });
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"maker.Awake", "maker.OnEnable", "maker.Start", "made.Awake",
                                "made.OnEnable", "maker.Update"}));
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"made.Start", "maker.Update", "made.Update"}));
}

TEST_F(LifecycleTest, ADisabledBehaviourIsCreatedButNotStartedUntilEnabled) {
  // Disabled before it enters the scene, so it wakes with Awake alone. The three frames that
  // follow add neither Start nor Update.
  Probe* p = AddProbe("Holder", "p", nullptr, [](Probe& probe) { probe.SetEnabled(false); });
  Frames(3);
  EXPECT_EQ(TakeTrace(), Lines{"p.Awake"});
  EXPECT_FALSE(p->isActiveAndEnabled());

  p->SetEnabled(true);
  EXPECT_EQ(TakeTrace(), Lines{"p.OnEnable"});
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"p.Start", "p.Update"}));
  // The frame spent disabled adds no update, and enabling again brings no second Start: two
  // frames, one p.Update.
  p->SetEnabled(false);
  Frames(1);
  p->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"p.OnDisable", "p.OnEnable", "p.Update"}));
}

TEST_F(LifecycleTest, EnablingABehaviourOnAnInactiveObjectWaitsForTheObject) {
  GameObject* holder = scene().CreateGameObject("Holder");
  // Must come before AddComponent, which on an active object would run Awake at once.
  holder->SetActive(false);
  auto* p = holder->AddComponent<Probe>();
  p->SetEnabled(false);
  p->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(TakeTrace(), Lines{}) << "an inactive object's behaviours are neither created "
                                     "nor enabled";
  EXPECT_FALSE(p->isActiveAndEnabled());

  holder->SetActive(true);
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"probe.Awake", "probe.OnEnable", "probe.Start", "probe.Update"}));

  // Awake but inactive again: toggling the behaviour must not enable it either.
  holder->SetActive(false);
  // The single OnDisable comes from switching the object off. Both toggles stay silent, and the
  // behaviour's flag ends up on, so OnEnable follows when the object returns.
  p->SetEnabled(false);
  p->SetEnabled(true);
  EXPECT_EQ(TakeTrace(), Lines{"probe.OnDisable"});
  holder->SetActive(true);
  EXPECT_EQ(TakeTrace(), Lines{"probe.OnEnable"});
}

TEST_F(LifecycleTest, ComponentsAddedToALiveObjectWakeAtOnce) {
  GameObject* holder = scene().CreateGameObject("Holder");
  Frames(1);
  auto* p = holder->AddComponent<Probe>();
  p->label = "added";  // set after Awake: the trace shows the default label for it
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"probe.Awake", "probe.OnEnable", "added.Start", "added.Update"}));
}

TEST_F(LifecycleTest, MovingBetweenADetachedTreeAndTheSceneWakesOrSendsToSleep) {
  // A tree built in code outside the scene: taking a piece of it into the scene wakes it up.
  auto detached = GameObject::CreateDetached("Built");
  GameObject* piece = detached->AdoptChild(GameObject::CreateDetached("Piece"));
  // No callback has run yet outside the scene, so the label is set in time and the trace says
  // piece.Awake, not probe.Awake.
  piece->AddComponent<Probe>()->label = "piece";
  GameObject* live = scene().CreateGameObject("Live");
  piece->SetParent(live, false);
  EXPECT_TRUE(piece->IsInScene());
  EXPECT_EQ(scene().Find("Live/Piece"), piece);
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"piece.Awake", "piece.OnEnable", "piece.Start", "piece.Update"}));

  // And back out of the scene: it stops.
  piece->SetParent(detached.get(), false);
  EXPECT_FALSE(piece->IsInScene());
  Frames(1);
  EXPECT_EQ(TakeTrace(), Lines{"piece.OnDisable"});
  EXPECT_EQ(detached->GetChild(0), piece);
}

TEST_F(LifecycleTest, ADestroyedBehaviourThatNeverWokeGetsNoOnDestroy) {
  GameObject* root = InstantiateTree();
  Frames(1);
  TakeTrace();
  Object::DestroyImmediate(root->Find("B"));
  EXPECT_EQ(TakeTrace(), Lines{});
  // Removes only the second probe of C. It had woken, so it gets both closing callbacks, while the
  // first probe and the object stay.
  Object::DestroyImmediate(root->Find("C")->GetComponents<Probe>()[1]);
  EXPECT_EQ(TakeTrace(), (Lines{"c2.OnDisable", "c2.OnDestroy"}));
  EXPECT_EQ(root->Find("C")->GetComponents<Probe>().size(), 1u);
}

}  // namespace
}  // namespace engine
