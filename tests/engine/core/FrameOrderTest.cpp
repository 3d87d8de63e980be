// One frame, in order: pointer events, first-frame callbacks, frame updates, due timers and delayed
// calls (and routines), tweens, the immediate-mode GUI pass, end-of-frame destroys.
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
                   "timer", "routine", "tween", "victim.OnGUI", "seq.OnGUI", "victim.OnGUI",
                   "seq.OnGUI", "victim.OnDisable", "victim.OnDestroy"}));
  ASSERT_EQ(timesSeen.size(), 1u);
  EXPECT_FLOAT_EQ(timesSeen[0], test::kFrame) << "game time moves before the frame's callbacks";
  EXPECT_EQ(Time::frameCount(), 1);
  EXPECT_FLOAT_EQ(Time::deltaTime(), test::kFrame);

  Frames(1);
  EXPECT_EQ(TakeTrace(), (Lines{"seq.Update", "seq.OnGUI"}));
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
