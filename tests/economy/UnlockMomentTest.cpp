// The new-tank moment: the tank's own picture and the banner, one at a time, over the board
// without taking its taps, and gone after its two seconds.
#include "economy/UnlockMoment.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/economy/MainScreenFixture.h"

namespace tankmerge::test {
namespace {

class UnlockMomentTest : public MainScreenFixture {
 protected:
  static int MomentsShowing() {
    int n = 0;
    engine::Scene::Current().ForEach([&](engine::GameObject& o) { n += o.name == "TankUnlock"; });
    return n;
  }
};

TEST_F(UnlockMomentTest, ShowsTheNewTankOneMomentAtATimeAndIsGoneAfterItsSeconds) {
  BootScreen();
  ASSERT_NE(UnlockMoment::Show(4), nullptr);
  Frames(1);
  engine::GameObject* second = UnlockMoment::Show(7);
  ASSERT_NE(second, nullptr);
  Frames(1);
  EXPECT_EQ(MomentsShowing(), 1) << "a second unlock replaces the first";
  auto* picture = Find("//TankUnlock/Panel/Tank")->GetComponent<engine::Image>();
  ASSERT_NE(picture->sprite, nullptr);
  EXPECT_EQ(picture->sprite->assetPath, "Textures/Tank/Tank7");
  EXPECT_EQ(Find("//TankUnlock/Panel/Level/LevelTxt")->GetComponent<engine::Text>()->text, "7");
  EXPECT_EQ(Find("//TankUnlock/Panel/Banner/Title")->GetComponent<engine::Text>()->text,
            "新坦克解锁!");

  // Nothing of it takes a tap, once popped in to full size: the slot under the tank's picture
  // still does.
  Step(UnlockMoment::PopSeconds);
  const engine::Vector2 slot = ScreenPointOf("//TankStage7");
  ASSERT_TRUE(Find("//TankUnlock/Panel/Tank")
                  ->transform()
                  ->ContainsWorldPoint(
                      engine::Camera::ScreenToWorld(engine::Camera::FirstEnabled(), slot).xy()));
  const auto hits = engine::EventSystem::Instance().RaycastAll(slot);
  EXPECT_FALSE(hits.empty()) << "the slot is under it";
  for (const auto& hit : hits) {
    for (engine::GameObject* o = hit.gameObject.get(); o; o = o->parent()) {
      EXPECT_NE(o->name, "TankUnlock") << hit.gameObject->Path();
    }
  }

  const float total =
      UnlockMoment::PopSeconds + UnlockMoment::HoldSeconds + UnlockMoment::FadeSeconds;
  Step(UnlockMoment::HoldSeconds - 0.1f);
  EXPECT_EQ(MomentsShowing(), 1);
  EXPECT_GT(picture->color.a, 0.99f) << "held at full strength until the fade";
  Step(total - UnlockMoment::PopSeconds - UnlockMoment::HoldSeconds + 0.2f);
  EXPECT_EQ(MomentsShowing(), 0);
}

}  // namespace
}  // namespace tankmerge::test
