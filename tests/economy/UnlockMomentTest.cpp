// The new-tank moment: the tank's own picture and the banner, one at a time, over the board
// without taking its taps, and gone after its two seconds.
#include "economy/UnlockMoment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/ShopUI.h"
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
            "最高等级提升!");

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

// The moment marks a new highest level held, whichever way it came: a merge or a purchase. A level
// already held (bought, or found on the board of an earlier run) has none when a merge makes
// another of it, and the first level, where everyone starts, has none at all.
TEST_F(UnlockMomentTest, OnlyANewHighestLevelHasItsMomentAndEachLevelOnce) {
  PutBoard({{1, 4}, {2, 4}, {3, 1}});
  CommonFunc::PutStoreInt("TotalGold", 100000000);
  // No medal popup stands over the board.
  for (int medal = 1; medal <= 18; ++medal) {
    CommonFunc::PutStoreInt("MedalFinish" + std::to_string(medal), 1);
  }
  BootScreen();
  EXPECT_EQ(Stored("TankUnlockedLevel"), 4) << "the board's levels count as held";
  ShopUI& shop = *ShopUI::instance;
  shop.OnItemClick(1);
  shop.OnItemClick(3);
  EXPECT_TRUE(Journal("unlock").empty());

  Drag("//TankStage1", "//TankStage2");  // two 4s make the first 5
  ASSERT_EQ(Stage(2)->tankID, 5);
  shop.OnItemClick(5);  // another 5, bought: nothing new
  shop.OnItemClick(6);  // a 6 bought above every level held
  EXPECT_EQ(Journal("unlock"), (std::vector<std::string>{"最高等级提升!", "最高等级提升!"}));
  EXPECT_EQ(Stored("TankUnlockedLevel"), 6);
  // Merging the two 5s makes a 6, a level bought already.
  ASSERT_EQ(Stage(1)->tankID, 5);
  Drag("//TankStage2", "//TankStage1");
  ASSERT_EQ(Stage(1)->tankID, 6);
  EXPECT_EQ(Journal("unlock").size(), 2u);
  ASSERT_NE(Restart(), nullptr);
  Frames(2);
  EXPECT_EQ(Journal("unlock").size(), 2u) << "nothing replays at the next start";
}

}  // namespace
}  // namespace tankmerge::test
