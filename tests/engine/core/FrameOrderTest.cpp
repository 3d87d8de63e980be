// One frame, in order: pointer events, first-frame callbacks, frame updates, due timers and delayed
// calls (and routines), tweens, late updates, the immediate-mode GUI pass, end-of-frame destroys.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/time/GameTime.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/BoxCollider2D.h"
#include "engine/ui/Camera.h"
#include "tests/engine/core/SceneFixture.h"

namespace engine {
namespace {

using test::Lines;
using test::Probe;
using test::SceneFixture;
using test::Trace;

Routine NextFrame() {
  co_await WaitForSeconds(0);
  Trace().push_back("routine");
}

// Notes a press on its object's hit box.
class PressProbe : public Behaviour, public IPointerDownHandler {
 public:
  void OnPointerDown(const PointerEventData&) override { Trace().push_back("pointer down"); }
};

class FrameOrderTest : public SceneFixture {};

TEST_F(FrameOrderTest, PhasesRunInTheDesignedOrder) {
  GameObject* victim =
      AddProbe("Victim", "victim", nullptr, [](Probe& p) { p.traceGui = true; })->gameObject();
  std::vector<float> timesSeen;
  AddProbe("Sequencer", "seq", nullptr, [&](Probe& p) {
    p.traceGui = true;
    p.traceLate = true;
    p.onAwake = [&](Probe& me) {
      me.Invoke([] { Trace().push_back("timer"); }, 0);
      me.StartRoutine(NextFrame());
      Tween::Scale(me.transform(), 2.0f, test::kFrame).OnComplete([] {
        Trace().push_back("tween");
      });
    };
    p.onUpdate = [&, victim = Handle<GameObject>(victim)](Probe&) {
      timesSeen.push_back(Time::time());
      if (victim) Object::Destroy(victim.get());
    };
  });
  GameObject* pad = scene().CreateGameObject("Pad");
  pad->AddComponent<BoxCollider2D>();
  pad->AddComponent<PressProbe>();
  Vector3 screen = Camera::WorldToScreen(nullptr, pad->transform()->position());
  EventSystem::Instance().QueuePointer({PointerInput::Type::Down, 0, {screen.x, screen.y}});
  TakeTrace();
  Frames(1);
  // The GUI runs one pass for the press, then the repaint pass.
  EXPECT_EQ(TakeTrace(),
            (Lines{"pointer down", "victim.Start", "seq.Start", "victim.Update", "seq.Update",
                   "timer", "routine", "tween", "seq.LateUpdate", "victim.OnGUI", "seq.OnGUI",
                   "victim.OnGUI", "seq.OnGUI", "victim.OnDisable", "victim.OnDestroy"}));
  ASSERT_EQ(timesSeen.size(), 1u);
  EXPECT_FLOAT_EQ(timesSeen[0], test::kFrame) << "game time moves before the frame's callbacks";
  EXPECT_EQ(Time::frameCount(), 1);
  EXPECT_FLOAT_EQ(Time::deltaTime(), test::kFrame);

  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"seq.Update", "seq.LateUpdate", "seq.OnGUI"}));
}

// The frame passes keep their lists between frames; every change that matters reaches them: a
// start, an enable or disable (of the behaviour or its object), a destroy, and a move in the tree.
TEST_F(FrameOrderTest, FramePassesFollowTheTreeAsItChanges) {
  GameObject* a = AddProbe("A", "a")->gameObject();
  Probe* b = AddProbe("B", "b");
  GameObject* holder = scene().CreateGameObject("Holder");
  Probe* c = AddProbe("C", "c", holder);
  Frames(1);
  TakeTrace();
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"a.Update", "b.Update", "c.Update"}));

  b->SetEnabled(false);
  holder->SetActive(false);
  EXPECT_EQ(TakeTrace(), (Lines{"b.OnDisable", "c.OnDisable"}));
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"a.Update"}));

  b->SetEnabled(true);
  holder->SetActive(true);
  a->SetAsLastSibling();  // template order is tree order: A now comes last
  TakeTrace();
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"b.Update", "c.Update", "a.Update"}));

  c->gameObject()->SetParent(nullptr);  // C becomes the last root, after A
  Object::DestroyImmediate(b);
  Probe* d = AddProbe("D", "d", holder);
  TakeTrace();
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"d.Start", "d.Update", "a.Update", "c.Update"}));

  // One disabled by another's update in the same pass misses its turn at once; one enabled
  // there waits for the next frame.
  d->onUpdate = [](Probe&) {};
  Probe* first = AddProbe("First", "first");
  Frames(1);
  first->gameObject()->SetAsFirstSibling();
  first->onUpdate = [c, d](Probe&) {
    c->SetEnabled(false);
    d->SetEnabled(false);
  };
  TakeTrace();
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"first.Update", "c.OnDisable", "d.OnDisable", "a.Update"}));
  first->onUpdate = [c](Probe&) { c->SetEnabled(true); };
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"first.Update", "c.OnEnable", "a.Update"}));
  first->onUpdate = {};
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"first.Update", "a.Update", "c.Update"}));
}

// A behaviour deep in a branch misses its turn as soon as an ancestor stops being live during
// the pass: made inactive, or taken out of the scene into a detached tree.
TEST_F(FrameOrderTest, AnAncestorLeavingDuringThePassStopsItsBranchAtOnce) {
  GameObject* top = scene().CreateGameObject("Top");
  GameObject* middle = scene().CreateGameObject("Middle", top);
  Probe* first = AddProbe("First", "first");
  Probe* deep = AddProbe("Deep", "deep", scene().CreateGameObject("Low", middle));
  Frames(1);
  first->gameObject()->SetAsFirstSibling();
  first->onUpdate = [top](Probe&) { top->SetActive(false); };
  TakeTrace();
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"first.Update", "deep.OnDisable"}));

  top->SetActive(true);
  auto outside = GameObject::CreateDetached("Outside");
  first->onUpdate = [middle, &outside](Probe&) { middle->SetParent(outside.get()); };
  TakeTrace();
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"first.Update", "deep.OnDisable"}));
  EXPECT_FALSE(deep->gameObject()->IsInScene());
  first->onUpdate = {};
  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"first.Update"}));
}

TEST_F(FrameOrderTest, ResetStartsGameTimeAgain) {
  Frames(30);
  EXPECT_NEAR(Time::time(), 0.5f, 1e-5f);
  Runtime::Reset();
  EXPECT_EQ(Time::time(), 0.0f);
  EXPECT_EQ(Time::frameCount(), 0);
  Frames(1, 0.25f);
  EXPECT_FLOAT_EQ(Time::time(), 0.25f);
}

}  // namespace
}  // namespace engine
