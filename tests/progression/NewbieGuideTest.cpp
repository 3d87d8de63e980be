// The first-time guides through the booted main scene and the real templates: shown once per
// player and stored before they are shown, step by step to the closing tap, the main guide's two
// gift tanks bought through the shop, and the battle held while its guide is up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BuZhengUI.h"
#include "economy/ShopUI.h"
#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "frame/GameData.h"
#include "progression/NewbieUI.h"
#include "tests/battle/FightFixture.h"

namespace tankmerge::test {
namespace {

class NewbieGuideTest : public FightFixture {
 protected:
  // Steps of the three guides in the template.
  static constexpr int kMainSteps = 6;

  // The guide window in the scene that is not on its way out, or null.
  static NewbieUI* Guide() {
    NewbieUI* found = nullptr;
    engine::Scene::Current().ForEach([&found](engine::GameObject& o) {
      if (auto* g = o.GetComponent<NewbieUI>(); g && !o.IsDestroyPending()) found = g;
    });
    return found;
  }
  // The index of the step on show, or -1.
  static int ShownStep(const NewbieUI& guide) {
    for (size_t i = 0; i < guide.guideList.size(); ++i) {
      if (guide.guideList[i] && guide.guideList[i]->activeInHierarchy()) return static_cast<int>(i);
    }
    return -1;
  }
  bool TapGuide() { return Tap("//NewbieUI/TapArea"); }
  // Taps until the guide is gone; the number of taps, or -1 when it stays after many.
  int TapThrough() {
    for (int taps = 1; taps <= 30; ++taps) {
      if (!TapGuide()) return -1;
      Frames(1);
      if (!Guide()) return taps;
    }
    return -1;
  }
  static bool Finished(GuideStyle style) { return GameData::IsNewbieFinish(style); }
  void OpenFormation() {
    ASSERT_TRUE(Tap("//BtnBuZheng"));
    Frames(2);
    ASSERT_NE(BuZhengUI::instance.get(), nullptr);
  }
};

TEST_F(NewbieGuideTest, AFirstStartShowsTheMainGuideAndItsFirstTwoStepsBuyTheFirstTanks) {
  // What two purchases through the shop leave, on the same frames, by a player past the guide.
  BootScreen();
  ASSERT_EQ(Guide(), nullptr);
  ShopUI::instance->OnItemClick(1);
  Frames(2);
  ShopUI::instance->OnItemClick(1);
  const int goldAfterTwoPurchases = TotalGold::totalGold();
  const std::vector<int> boardAfterTwoPurchases = StoredBoard();

  engine::KeyValueStore::DeleteAll();
  TotalGold::ResetToProgramStart();
  ForgetGuides();
  ASSERT_NE(Restart(), nullptr);
  const int startGold = TotalGold::totalGold();
  Frames(1);
  NewbieUI* guide = Guide();
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->curStyle, GuideStyle::Main);
  EXPECT_EQ(ShownStep(*guide), 0);
  EXPECT_TRUE(Finished(GuideStyle::Main));
  EXPECT_FALSE(Finished(GuideStyle::BuZheng));
  EXPECT_EQ(MainScreenFixture::Shown(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_LT(TotalGold::totalGold(), startGold);

  ASSERT_TRUE(TapGuide());
  EXPECT_EQ(ShownStep(*guide), 1);
  EXPECT_EQ(TotalGold::totalGold(), goldAfterTwoPurchases);
  EXPECT_EQ(StoredBoard(), boardAfterTwoPurchases);
  EXPECT_EQ(MainScreenFixture::Shown(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // The later steps buy nothing, and the last tap closes: one tap per step.
  for (int step = 2; step < kMainSteps; ++step) {
    ASSERT_TRUE(TapGuide());
    EXPECT_EQ(ShownStep(*guide), step);
  }
  EXPECT_EQ(StoredBoard(), boardAfterTwoPurchases);
  ASSERT_TRUE(TapGuide());
  EXPECT_EQ(Guide(), nullptr);
  EXPECT_EQ(NewbieUI::instance.get(), nullptr);

  // The board is the player's again.
  Drag("//TankStage2/TankRct/TankRoot", "//TankStage1/TankRct/TankRoot");
  EXPECT_EQ(StoredStage(1), 2);
}

TEST_F(NewbieGuideTest, AFullBoardTellsTheGuideStepsSoAndTheGuideGoesOn) {
  ForgetGuides();
  Slots full;
  for (int slot = 1; slot <= 12; ++slot) full.push_back({slot, 3});
  PutBoard(full);
  const int startGold = CommonFunc::GetStoreInt("TotalGold");
  BootScreen();
  ASSERT_NE(Guide(), nullptr);
  ASSERT_TRUE(TapGuide());
  EXPECT_EQ(Journal("notice"),
            (std::vector<std::string>{"报告大人,没有空位了", "报告大人,没有空位了"}));
  EXPECT_EQ(ShownStep(*Guide()), 1);
  EXPECT_GE(TotalGold::totalGold(), startGold);
  EXPECT_EQ(TapThrough(), kMainSteps - 1);
}

TEST_F(NewbieGuideTest, NoGuideComesBackOnALaterStartNotEvenOneLeftHalfWay) {
  ForgetGuides();
  BootScreen();
  ASSERT_NE(Guide(), nullptr);
  ASSERT_TRUE(TapGuide());
  // The run ends with the guide on its second step.
  ASSERT_NE(Restart(), nullptr);
  Frames(2);
  EXPECT_EQ(Guide(), nullptr);
  EXPECT_EQ(MainScreenFixture::Shown(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  Step(1.0f);
  EXPECT_EQ(Guide(), nullptr);
}

TEST_F(NewbieGuideTest, TheFormationGuideShowsOnTheFirstOpeningOnly) {
  ForgetGuides();
  GameData::SetNewbieFinish(GuideStyle::Main);
  BootScreen();
  EXPECT_EQ(Guide(), nullptr);
  OpenFormation();
  NewbieUI* guide = Guide();
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->curStyle, GuideStyle::BuZheng);
  EXPECT_TRUE(Finished(GuideStyle::BuZheng));
  EXPECT_TRUE(guide->buzhengGuideOb->activeSelf());
  EXPECT_FALSE(guide->mainGuideOb->activeSelf());
  EXPECT_FALSE(guide->fightGuideOb->activeSelf());
  EXPECT_EQ(TapThrough(), static_cast<int>(guide->buzhengGuideList.size()));
  EXPECT_FALSE(Finished(GuideStyle::Fight));

  ASSERT_TRUE(Tap("//BuZhengUI/TopBar/BtnBack"));
  Frames(2);
  OpenFormation();
  EXPECT_EQ(Guide(), nullptr);
}

TEST_F(NewbieGuideTest, TheBattleGuideHoldsTheFightUntilItsLastTap) {
  ForgetGuides();
  GameData::SetNewbieFinish(GuideStyle::Main);
  PutFormation({{1, 5}, {2, 5}});
  FightUI& fight = OpenFight(1);
  Frames(1);
  NewbieUI* guide = Guide();
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->curStyle, GuideStyle::Fight);
  EXPECT_TRUE(fight.isDraging);

  // Behind the guide the battle waits: no countdown, no clock, no shot, and no tank can be moved.
  Step(12.0f);
  EXPECT_FALSE(fight.isFighting);
  EXPECT_EQ(fight.cdNum, 4);
  EXPECT_EQ(SoundCount("time_count"), 0);
  EXPECT_EQ(fight.fightTime, 0);
  EXPECT_EQ(BulletsInFlight(), 0);
  Drag("//MyFightStage1/TankRct", "//MyFightStage5/TankRct");
  EXPECT_NE(TankIn(My(1)), nullptr);
  EXPECT_EQ(TankIn(My(5)), nullptr);
  // The drag went to the guide, which took it as a tap.
  ASSERT_EQ(Guide(), guide);
  EXPECT_EQ(ShownStep(*guide), 1);

  while (guide->guideCount > 0) {
    ASSERT_TRUE(TapGuide());
    EXPECT_TRUE(fight.isDraging);
  }
  ASSERT_TRUE(TapGuide());
  EXPECT_EQ(Guide(), nullptr);
  EXPECT_FALSE(fight.isDraging);
  // Only now does the count run, and the clock starts at nothing: the reading cost no time.
  EXPECT_FALSE(fight.isFighting);
  ASSERT_TRUE(UntilFighting());
  EXPECT_EQ(SoundCount("time_count"), 3);
  EXPECT_LE(fight.fightTime, 1);
  EXPECT_TRUE(UntilBullets());
  EXPECT_LE(fight.fightTime, 3);

  // A second battle starts at once.
  ASSERT_TRUE(Tap("//FightUI/TopBar/BtnBack"));
  Frames(2);
  FightUI* again = FightUI::GetInstance();
  again->ShowUI(1);
  Frames(1);
  EXPECT_EQ(Guide(), nullptr);
  EXPECT_FALSE(again->isDraging);
}

TEST_F(NewbieGuideTest, AGuideWithoutStepsEndsAsItIsShownAndReleasesTheFight) {
  ForgetGuides();
  GameData::SetNewbieFinish(GuideStyle::Main);
  PutFormation({{1, 5}});
  FightUI& fight = OpenFight(1);
  Frames(1);
  NewbieUI* guide = Guide();
  ASSERT_NE(guide, nullptr);
  guide->fightGuideList.clear();
  guide->ShowUI(GuideStyle::Fight);
  EXPECT_FALSE(fight.isDraging);
  EXPECT_EQ(Guide(), nullptr) << "closed in the frame it was shown";
  EXPECT_EQ(NewbieUI::instance.get(), nullptr);
}

}  // namespace
}  // namespace tankmerge::test
