// The tank shop on the main screen: its prices, what a tap buys and when it buys nothing, the
// top-tank count, the row's margins on different screens and the swipe that reaches every tank.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "economy/ShopItem.h"
#include "economy/ShopUI.h"
#include "economy/TotalGold.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Screen.h"
#include "engine/time/GameTime.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Text.h"
#include "tables/TankData.h"
#include "tests/economy/MainScreenFixture.h"

namespace tankmerge::test {
namespace {

class ShopTest : public MainScreenFixture {
 protected:
  static std::string Item(int tank) { return "//ShopItem" + std::to_string(tank); }
  // An entry's left and right edges in the canvas, where the row's stops are measured.
  static float LeftOf(const std::string& path) {
    engine::RectTransform* r = Find(path)->transform();
    return r->position().x - r->sizeDelta.x / 2;
  }
  static float RightOf(const std::string& path) {
    engine::RectTransform* r = Find(path)->transform();
    return r->position().x + r->sizeDelta.x / 2;
  }
  // Past the tap guard of the start.
  void BootAndSettle() {
    BootScreen();
    Step(0.5f);
  }
  // Steps to a moment at which the next few frames hold no beat of the purse (whole seconds)
  // and no pay of a production (0.6 s past them).
  static void AwayFromBeats() {
    while (std::fmod(engine::Time::time(), 1.0f) < 0.2f ||
           std::fmod(engine::Time::time(), 1.0f) > 0.45f) {
      Frames(1);
    }
  }
  // Taps an entry, after the guard of the previous tap and away from the beats.
  bool Buy(int tank) {
    Step(0.35f);
    AwayFromBeats();
    return Tap(Item(tank));
  }
  // Makes the purse hold exactly `gold` once the next spend has run its beat step.
  static void PurseHolds(int gold) { TotalGold::CostGold(TotalGold::totalGold() + 10 - gold); }
};

TEST_F(ShopTest, EveryEntryShowsItsTablePriceAfterADollarSign) {
  BootScreen();
  for (int tank = 1; tank <= 10; ++tank) {
    SCOPED_TRACE(tank);
    EXPECT_EQ(TextOf(Item(tank) + "/PriceTxt"), "$" + std::to_string(TankData::GetPrice(tank)));
    EXPECT_EQ(Find(Item(tank))->GetComponent<ShopItem>()->tankID, tank);
  }
  EXPECT_EQ(TextOf(Item(1) + "/PriceTxt"), "$300");
}

TEST_F(ShopTest, ABoughtTankIsPaidAndGoesIntoTheFirstEmptySlot) {
  PutBoard({{1, 5}, {3, 2}});
  BootAndSettle();
  Step(0.35f);
  AwayFromBeats();
  const int before = TotalGold::totalGold();
  ASSERT_TRUE(Tap(Item(2)));
  EXPECT_EQ(StoredStage(2), 2);
  EXPECT_NE(TankObjectIn(2), nullptr);
  // The price, and the beat's step that the spend runs.
  EXPECT_EQ(TotalGold::totalGold(), before - TankData::GetPrice(2) + 10);
  EXPECT_EQ(Stored("TotalGold"), before - TankData::GetPrice(2));
  ASSERT_TRUE(Buy(1));
  EXPECT_EQ(StoredStage(4), 1);
}

TEST_F(ShopTest, TapsCloserThanTheGuardBuyOnce) {
  BootScreen();
  // During the first 0.3 s of the game a tap only clicks.
  ASSERT_TRUE(Tap(Item(1)));
  EXPECT_EQ(StoredStage(1), 0);
  EXPECT_EQ(SoundCount("click"), 1);

  Step(0.5f);
  ASSERT_TRUE(Tap(Item(1)));
  Step(0.2f - 2 * kFrame);  // the next tap lands 0.2 s after the first
  ASSERT_TRUE(Tap(Item(1)));
  EXPECT_EQ(StoredBoard(), std::vector<int>({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(SoundCount("click"), 3);
}

TEST_F(ShopTest, ThePurseMustHoldThePriceNotLess) {
  BootAndSettle();
  const int price = TankData::GetPrice(3);
  AwayFromBeats();
  PurseHolds(price - 1);
  ASSERT_TRUE(Tap(Item(3)));
  EXPECT_EQ(StoredStage(1), 0);
  EXPECT_EQ(Journal("notice"), std::vector<std::string>{"金币不足呢,再等等吧!"});

  Step(0.5f);
  AwayFromBeats();
  PurseHolds(price);
  ASSERT_TRUE(Tap(Item(3)));
  EXPECT_EQ(StoredStage(1), 3);
  EXPECT_EQ(TotalGold::totalGold(), 10);  // all of it, and the spend's beat step
}

// A card the purse cannot pay for is drawn at half shade, picture and price alike; it follows
// the purse both ways, and still answers a tap with the notice.
TEST_F(ShopTest, CardsThePurseCannotPayForAreDimmedAndStillAnswer) {
  BootAndSettle();
  auto shadeOf = [](int tank) {
    return Find(Item(tank) + "/PriceTxt")->GetComponent<engine::Text>()->color.r;
  };
  const float bright = shadeOf(1);
  auto expectDimmedAbove = [&](int gold) {
    for (int tank = 1; tank <= 10; ++tank) {
      SCOPED_TRACE(std::to_string(tank) + " with " + std::to_string(gold));
      const bool dim = TankData::GetPrice(tank) > gold;
      EXPECT_EQ(Find(Item(tank))->GetComponent<ShopItem>()->dimmed, dim);
      EXPECT_FLOAT_EQ(shadeOf(tank), dim ? bright * ShopItem::DimmedShade : bright);
    }
  };
  AwayFromBeats();
  PurseHolds(TankData::GetPrice(5) - 1);
  Frames(1);
  expectDimmedAbove(TotalGold::totalGold());
  EXPECT_TRUE(Find(Item(5))->GetComponent<ShopItem>()->dimmed);

  TotalGold::AddGold(TankData::GetPrice(7));
  Frames(1);
  expectDimmedAbove(TotalGold::totalGold());
  EXPECT_FALSE(Find(Item(5))->GetComponent<ShopItem>()->dimmed);

  Step(0.5f);
  AwayFromBeats();
  PurseHolds(TankData::GetPrice(2));
  Frames(1);
  expectDimmedAbove(TotalGold::totalGold());
  ASSERT_TRUE(Tap(Item(3)));
  EXPECT_EQ(Journal("notice"), std::vector<std::string>{"金币不足呢,再等等吧!"});
}

TEST_F(ShopTest, AFullBoardTakesNoGoldAndCountsNoTopTank) {
  for (int slot = 1; slot <= 12; ++slot) PutBoard({{slot, 1}});
  CommonFunc::PutStoreInt("TotalGold", 5000000);
  BootAndSettle();
  ShopUI::instance->OnItemClick(10);
  EXPECT_EQ(Journal("notice"), std::vector<std::string>{"报告大人,没有空位了"});
  EXPECT_EQ(Stored("TopTankCount"), 0);
  EXPECT_FALSE(CommonFunc::GetStoreInt("MedalFinish4"));
  EXPECT_GE(TotalGold::totalGold(), 5000000);

  // With too little gold as well, only the gold is mentioned.
  AwayFromBeats();
  PurseHolds(100);
  ASSERT_TRUE(Tap(Item(1)));
  EXPECT_EQ(Journal("notice"),
            (std::vector<std::string>{"报告大人,没有空位了", "金币不足呢,再等等吧!"}));
}

TEST_F(ShopTest, ATapWhileABoardTankIsDraggedBuysNothing) {
  PutBoard({{1, 2}});
  BootAndSettle();
  engine::Vector2 from = ScreenPointOf("//TankStage1");
  PressAndMove(from, ScreenPointOf("//TankStage6"));
  ASSERT_TRUE(TankUI::instance->isDrag);

  engine::Vector2 shop = ScreenPointOf(Item(1));
  Pointer(Type::Down, shop, 1);
  Frames(1);
  Pointer(Type::Up, shop, 1);
  Frames(1);
  EXPECT_EQ(SoundCount("click"), 1);
  Release(ScreenPointOf("//TankStage6"));
  EXPECT_EQ(StoredBoard(), std::vector<int>({0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ShopTest, BuyingTheTopTankCountsItAndEarnsItsMedal) {
  CommonFunc::PutStoreInt("TotalGold", 5000000);
  BootAndSettle();
  // The row is swiped until its last entries are in reach.
  Drag(ScreenPointOf(Item(5)), ScreenPointOf(Item(1)));
  Drag(ScreenPointOf(Item(5)), ScreenPointOf(Item(1)));
  ASSERT_TRUE(Buy(9));
  EXPECT_EQ(StoredStage(1), 9);
  EXPECT_EQ(Stored("TopTankCount"), 0);
  EXPECT_EQ(Stored("MedalFinish4"), 0);
  ASSERT_TRUE(Buy(10));
  EXPECT_EQ(StoredStage(2), 10);
  EXPECT_EQ(Stored("TopTankCount"), 1);
  EXPECT_EQ(Stored("MedalFinish4"), 1);
}

TEST_F(ShopTest, ASwipeMovesTheRowWithinItsEdgesAndBuysNothing) {
  BootAndSettle();
  EXPECT_GT(RightOf(Item(10)), 540.0f);  // off the screen at first
  const float firstLeft = LeftOf(Item(1));

  for (int i = 0; i < 4; ++i) Drag(ScreenPointOf(Item(5)), ScreenPointOf(Item(1)));
  EXPECT_NEAR(RightOf(Item(10)), 540.0f - 12.0f, 0.5f);  // the last entry stops at the edge
  Drag(ScreenPointOf(Item(6)), ScreenPointOf(Item(10)));
  Drag(ScreenPointOf(Item(3)), ScreenPointOf(Item(7)));
  Drag(ScreenPointOf(Item(3)), ScreenPointOf(Item(7)));
  EXPECT_NEAR(LeftOf(Item(1)), -540.0f + 12.0f, 0.5f);  // and the first one at the other
  EXPECT_NEAR(LeftOf(Item(1)), firstLeft, 0.5f);
  EXPECT_EQ(StoredBoard(), std::vector<int>(12, 0));
  EXPECT_EQ(SoundCount("click"), 0);
}

TEST_F(ShopTest, TheWheelAndATouchpadMoveTheRowWithinTheSameEdgesAndBuyNothing) {
  BootAndSettle();
  auto wheel = [](engine::Vector2 at, engine::Vector2 notches) {
    engine::PointerInput scroll{engine::PointerInput::Type::Scroll, 0, at};
    scroll.scrollDelta = notches;
    engine::EventSystem::Instance().QueuePointer(scroll);
    Frames(1);
  };
  const float firstLeft = LeftOf(Item(1));
  const engine::Vector2 overRow = ScreenPointOf(Item(3));
  wheel(overRow, {0, -1});  // a notch towards the player: the later entries come
  EXPECT_NEAR(LeftOf(Item(1)), firstLeft - 190, 0.5f);
  for (int i = 0; i < 20; ++i) wheel(overRow, {0, -1});
  EXPECT_NEAR(RightOf(Item(10)), 540.0f - 12.0f, 0.5f);      // the swipe's stop
  for (int i = 0; i < 60; ++i) wheel(overRow, {-0.25f, 0});  // a touchpad's steps back
  EXPECT_NEAR(LeftOf(Item(1)), firstLeft, 0.5f);
  wheel(ScreenPointOf("//TankStage6"), {0, -3});  // over the board: the row stays
  EXPECT_NEAR(LeftOf(Item(1)), firstLeft, 0.5f);
  EXPECT_EQ(StoredBoard(), std::vector<int>(12, 0));
  EXPECT_EQ(SoundCount("click"), 0);
}

TEST(ShopMarginTest, TheRowsSideMarginsFollowTheScreensShape) {
  struct Case {
    int width, height, margin;
  };
  for (const Case& c :
       std::vector<Case>{{1080, 1920, -48}, {1080, 2340, 1}, {1080, 2400, 8}, {1536, 2048, -106}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(ShopUI::SideMargin(c.width, c.height), c.margin);
  }
}

TEST_F(ShopTest, TheShopSetsItsMarginsForTheScreenItStartsOn) {
  engine::Screen::SetSize(1080, 2340);
  BootScreen();
  auto* group = Find("//ShopBar/ShopGroup")->GetComponent<engine::HorizontalLayoutGroup>();
  EXPECT_EQ(group->paddingLeft, 1);
  EXPECT_EQ(group->paddingRight, 1);
  EXPECT_EQ(group->paddingTop, 0);
}

}  // namespace
}  // namespace tankmerge::test
