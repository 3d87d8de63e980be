// Lifetime: Destroy at the end of the frame, DestroyImmediate at once, and handles that read as
// null afterwards, whoever destroys whom and from where.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Transform.h"
#include "tests/engine/core/SceneFixture.h"

namespace engine {
namespace {

using test::Lines;
using test::Probe;
using test::SceneFixture;

// The tests compare the callbacks that probes record under their labels. TakeTrace hands over the
// record and empties it, so a bare TakeTrace() drops set-up callbacks such as Awake and OnEnable
// before the step under test.
class DestroyTest : public SceneFixture {};

TEST_F(DestroyTest, DestroyWaitsForTheEndOfTheFrameAndImmediateDoesNot) {
  struct Case {
    const char* name;
    bool immediate;
    Lines frame;  // what the frame in which A destroys B records
  };
  const Case cases[] = {
      {"Destroy: B still gets this frame's update, then goes at the end",
       false,
       {"a.Update", "b.Update", "c.Update", "b.OnDisable", "b.OnDestroy"}},
      {"DestroyImmediate: B goes inside A's update",
       true,
       {"a.Update", "b.OnDisable", "b.OnDestroy", "c.Update"}},
  };
  for (const auto& c : cases) {
    // Ends the previous case's run: its A holds a callback that refers to that iteration's locals
    // and must not update again. What the reset itself records is dropped by the TakeTrace below.
    Runtime::Reset();
    // Declared before A because A's callback captures it by reference, and filled in only once B
    // exists. A has to be created first so that its update runs before B's.
    Handle<GameObject> target;
    bool aliveRightAfter = false;
    AddProbe("A", "a", nullptr, [&](Probe& p) {
      p.onUpdate = [&, immediate = c.immediate](Probe&) {
        // In the second frame the handle already reads null, so A just updates and destroys
        // nothing more.
        if (!target) return;
        if (immediate) {
          Object::DestroyImmediate(target.get());
        } else {
          Object::Destroy(target.get());
        }
        // Sampled inside the update, straight after the call: still true for Destroy, already
        // false for DestroyImmediate.
        aliveRightAfter = static_cast<bool>(target);
      };
    });
    target = AddProbe("B", "b")->gameObject();
    Handle<Probe> targetProbe = target->GetComponent<Probe>();
    AddProbe("C", "c");
    TakeTrace();
    Frames(1);  // first frame: the Starts and the destroy
    Lines trace = TakeTrace();
    // Every Start runs before the first update, so cutting three entries leaves just the updates
    // and the teardown: five lines for Destroy, four for DestroyImmediate.
    trace.erase(trace.begin(), trace.begin() + 3);  // a.Start b.Start c.Start
    EXPECT_EQ(trace, c.frame) << c.name;
    EXPECT_EQ(aliveRightAfter, !c.immediate) << c.name;
    EXPECT_FALSE(target) << c.name;
    EXPECT_FALSE(targetProbe) << c.name;
    EXPECT_EQ(scene().Find("B"), nullptr) << c.name;
    Frames(1);
    EXPECT_EQ(TakeTrace(), (Lines{"a.Update", "c.Update"})) << c.name;
  }
}

TEST_F(DestroyTest, HandlesToADestroyedSubtreeAllReadNull) {
  for (bool immediate : {false, true}) {
    Runtime::Reset();
    GameObject* window = scene().CreateGameObject("Window");
    GameObject* content = scene().CreateGameObject("Content", window);
    GameObject* item = scene().CreateGameObject("Item", content);
    auto* probe = item->AddComponent<Probe>();
    GameObject* keep = scene().CreateGameObject("Keep");

    Handle<GameObject> windowH(window), contentH(content), itemH(item), keepH(keep);
    Handle<RectTransform> itemRect(item->transform());
    Handle<Probe> probeH(probe);
    // Handles converted to a base type must follow the same object, so they are checked along with
    // the one they came from.
    Handle<Behaviour> asBehaviour = probeH;
    Handle<Component> asComponent = probeH;

    if (immediate) {
      Object::DestroyImmediate(window);
    } else {
      Object::Destroy(window);
      EXPECT_TRUE(itemH && probeH) << "still there until the frame ends";
      Frames(1);
    }
    // The list is built after the destroy, so each cast reads the handle's present state.
    for (bool alive :
         {static_cast<bool>(windowH), static_cast<bool>(contentH), static_cast<bool>(itemH),
          static_cast<bool>(itemRect), static_cast<bool>(probeH), static_cast<bool>(asBehaviour),
          static_cast<bool>(asComponent)}) {
      EXPECT_FALSE(alive) << (immediate ? "immediate" : "end of frame");
    }
    EXPECT_TRUE(windowH == nullptr);
    EXPECT_EQ(probeH.get(), nullptr);
    // Member access through a dead handle throws instead of reaching the old object; get() and
    // comparisons just give null.
    EXPECT_THROW((void)probeH->label, NullHandleError);
    EXPECT_TRUE(keepH);
    // Only Keep is left, so Content and Item went with their parent and did not move up to become
    // roots.
    EXPECT_EQ(scene().Roots().size(), 1u);
  }
}

TEST_F(DestroyTest, ABehaviourDestroyingItsOwnObjectInUpdate) {
  for (bool immediate : {false, true}) {
    Runtime::Reset();
    Handle<Probe> self;
    int updates = 0;
    self = AddProbe("Self", "self", nullptr, [&](Probe& p) {
      p.onUpdate = [&, immediate](Probe& me) {
        // Counted before the destroy, because in the immediate case the probe is destroyed while
        // this callback is still running.
        ++updates;
        if (immediate) {
          Object::DestroyImmediate(me.gameObject());
        } else {
          Object::Destroy(me.gameObject());
        }
      };
    });
    AddProbe("Other", "other");
    Frames(3);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(self);
    Lines trace = TakeTrace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "self.OnDestroy"), 1);
    // The neighbour is neither skipped nor run twice when an object leaves in the middle of the
    // pass.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "other.Update"), 3);
  }
}

// The whole scene cleared from inside an update (a run ended from a behaviour): the pass stops
// there, and the behaviours it took down get no update.
TEST_F(DestroyTest, ClearingTheSceneFromAnUpdateEndsThePass) {
  AddProbe("First", "first", nullptr,
           [&](Probe& p) { p.onUpdate = [this](Probe&) { scene().Clear(); }; });
  AddProbe("Second", "second");
  TakeTrace();
  // Second gets its Start, as Starts come before all updates, but no Update, since it was
  // destroyed during First's.
  Frames(1);
  // The scene goes last root first.
  EXPECT_EQ(TakeTrace(), (Lines{"first.Start", "second.Start", "first.Update", "second.OnDisable",
                                "second.OnDestroy", "first.OnDisable", "first.OnDestroy"}));
  EXPECT_TRUE(scene().Roots().empty());
  Frames(1);
  EXPECT_TRUE(TakeTrace().empty());
}

TEST_F(DestroyTest, DestroyingTwiceDestroysOnce) {
  GameObject* parent = scene().CreateGameObject("Parent");
  // The label is set after AddComponent, so Awake and OnEnable were recorded under the default
  // label "probe"; the TakeTrace below drops them.
  parent->AddComponent<Probe>()->label = "parent";
  GameObject* child = AddProbe("Child", "child", parent)->gameObject();
  TakeTrace();
  // Requests are carried out in the order they were queued, so the child goes before its parent.
  // Had the parent been queued first, its OnDisable would lead. The repeated requests add no
  // callbacks.
  Object::Destroy(child);
  Object::Destroy(parent);
  Object::Destroy(parent);
  Object::Destroy(child);
  Frames(1);
  EXPECT_EQ(TakeTrace(),
            (Lines{"parent.Start", "child.Start", "parent.Update", "child.Update",
                   "child.OnDisable", "child.OnDestroy", "parent.OnDisable", "parent.OnDestroy"}));
  EXPECT_TRUE(scene().Roots().empty());

  GameObject* o = scene().CreateGameObject("Once");
  Handle<Probe> p(o->AddComponent<Probe>());
  Object::Destroy(o);
  Object::DestroyImmediate(o);  // the queued destroy finds nothing left
  EXPECT_FALSE(p);
  Frames(1);
  // No Start or Update appears, because the object was gone before its first frame began.
  EXPECT_EQ(TakeTrace(),
            (Lines{"probe.Awake", "probe.OnEnable", "probe.OnDisable", "probe.OnDestroy"}));
  // Null is accepted by both calls, so callers need no check of their own.
  Object::Destroy(nullptr);
  Object::DestroyImmediate(nullptr);
}

TEST_F(DestroyTest, DestroyingOneComponentKeepsTheObject) {
  GameObject* o = scene().CreateGameObject("Holder");
  Handle<Probe> p(o->AddComponent<Probe>());
  Frames(1);
  TakeTrace();
  Object::Destroy(p.get());
  // A queued component destroy waits like an object's: the probe still gets this frame's Update.
  EXPECT_TRUE(p);
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"probe.Update", "probe.OnDisable", "probe.OnDestroy"}));
  EXPECT_FALSE(p);
  EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(scene().Find("Holder"), o);
  // The placement cannot go on its own.
  Object::DestroyImmediate(o->transform());
  EXPECT_NE(o->transform(), nullptr);
}

TEST_F(DestroyTest, DestroyingFromOnDestroyDoesNotDestroyTwice) {
  // A child that takes its parent down when it goes, while the parent is already going.
  GameObject* parent = AddProbe("Parent", "parent")->gameObject();
  AddProbe("Child", "child", parent, [parent](Probe& p) {
    // Runs while the parent is already being torn down, so this nested call must change nothing;
    // otherwise the callbacks would appear twice.
    p.onDestroy = [parent](Probe&) { Object::DestroyImmediate(parent); };
  });
  // And one that destroys itself at once when it goes.
  AddProbe("Self", "self", nullptr, [](Probe& p) {
    p.onDestroy = [](Probe& me) { Object::DestroyImmediate(me.gameObject()); };
  });
  TakeTrace();
  Object::DestroyImmediate(parent);
  Object::DestroyImmediate(scene().Find("Self"));
  // The whole branch is disabled first, parent before child, and only then do the OnDestroy calls
  // run in the same order.
  EXPECT_EQ(TakeTrace(), (Lines{"parent.OnDisable", "child.OnDisable", "parent.OnDestroy",
                                "child.OnDestroy", "self.OnDisable", "self.OnDestroy"}));
  EXPECT_TRUE(scene().Roots().empty());

  // The child alone goes first and takes its parent down from its OnDestroy.
  parent = AddProbe("Parent", "parent")->gameObject();
  GameObject* child = AddProbe("Child", "child", parent, [parent](Probe& p) {
                        p.onDestroy = [parent](Probe&) { Object::DestroyImmediate(parent); };
                      })->gameObject();
  TakeTrace();
  Object::DestroyImmediate(child);
  // The child finishes its own teardown before the parent's begins, and is not reported again as
  // part of the parent's branch.
  EXPECT_EQ(TakeTrace(),
            (Lines{"child.OnDisable", "child.OnDestroy", "parent.OnDisable", "parent.OnDestroy"}));
  EXPECT_TRUE(scene().Roots().empty());
  // The same for a behaviour destroyed on its own.
  parent = AddProbe("Parent", "parent")->gameObject();
  // A second probe beside the one AddProbe made. It keeps the default label, so "probe" and
  // "parent" in the trace are two behaviours on one object.
  Probe* lone = parent->AddComponent<Probe>();
  lone->onDestroy = [parent](Probe&) { Object::DestroyImmediate(parent); };
  TakeTrace();
  Object::DestroyImmediate(lone);
  EXPECT_EQ(TakeTrace(),
            (Lines{"probe.OnDisable", "probe.OnDestroy", "parent.OnDisable", "parent.OnDestroy"}));
  EXPECT_TRUE(scene().Roots().empty());
}

TEST_F(DestroyTest, AnObjectThatDestroysItselfWhenCreatedIsReportedGone) {
  auto detached = GameObject::CreateDetached("Doomed");
  // The callback can be set after AddComponent because a detached object gets its Awake only when
  // it is attached.
  detached->AddComponent<Probe>()->onAwake = [](Probe& me) {
    Object::DestroyImmediate(me.gameObject());
  };
  // Attach runs Awake before it returns, so the object may already be gone by then. The result is
  // null in that case, and callers have to check it.
  GameObject* attached = scene().Attach(std::move(detached), nullptr);
  EXPECT_EQ(attached, nullptr);
  EXPECT_TRUE(scene().Roots().empty());
}

TEST_F(DestroyTest, ResetEndsTheRunWithEveryObjectDestroyed) {
  GameObject* root = AddProbe("Root", "root")->gameObject();
  AddProbe("Child", "child", root);
  // Taken before the reset, as the raw pointer must not be used afterwards while the handle can
  // still be asked.
  Handle<GameObject> h(root);
  Frames(1);
  TakeTrace();
  Runtime::Reset();
  EXPECT_FALSE(h);
  // Reset runs the full teardown callbacks instead of just dropping the objects, and the trace
  // outlives it.
  EXPECT_EQ(TakeTrace(),
            (Lines{"root.OnDisable", "child.OnDisable", "root.OnDestroy", "child.OnDestroy"}));
}

}  // namespace
}  // namespace engine
