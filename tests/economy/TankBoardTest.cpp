// The merge board as the player drags on it: moves, swaps and merges between slots, drops that
// change nothing, enlisting by drop and enlisting everything, the production beat and its
// pop-up, the advert reward rule and the board after a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/TankUI.h"
#include "economy/TotalGold.h"
#include "engine/core/Redraw.h"
#include "engine/core/Scene.h"
#include "engine/time/GameTime.h"
#include "tables/TankData.h"
#include "tables/TankTableDataBase.h"
#include "tests/economy/MainScreenFixture.h"

namespace tankmerge::test {
namespace {

using Board = std::vector<int>;  // slots 1..12, 0 for empty

class TankBoardTest : public MainScreenFixture {
 protected:
  static Board BoardOf(Slots slots) {
    Board board(12, 0);
    for (auto [slot, tank] : slots) board[slot - 1] = tank;
    return board;
  }
  // The board as the player sees it and as the store keeps it.
  void ExpectBoard(const Board& expected) {
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(StoredBoard(), expected);
  }
  static TankUI& BoardUI() { return *TankUI::instance; }
};

TEST_F(TankBoardTest, DropsBetweenSlotsMoveSwapOrMerge) {
  struct Case {
    const char* what;
    Slots before;
    int from, to;
    Slots after;
  };
  const std::vector<Case> cases = {
      {"two 4s, 2 onto 5", {{2, 4}, {5, 4}}, 2, 5, {{5, 5}}},
      {"two 4s, 5 onto 2", {{2, 4}, {5, 4}}, 5, 2, {{2, 5}}},
      {"two 1s merge", {{1, 1}, {12, 1}}, 1, 12, {{12, 2}}},
      {"two 9s make the top tank", {{3, 9}, {4, 9}}, 3, 4, {{4, 10}}},
      {"a 3 onto a 7 swaps", {{1, 3}, {6, 7}}, 1, 6, {{1, 7}, {6, 3}}},
      {"onto an empty slot moves", {{3, 2}}, 3, 8, {{8, 2}}},
      {"two 10s stay", {{1, 10}, {2, 10}}, 1, 2, {{1, 10}, {2, 10}}},
  };
  BootScreen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int slot = 1; slot <= 12; ++slot) PutBoard({{slot, 0}});
    PutBoard(c.before);
    ASSERT_NE(Restart(), nullptr);
    Frames(1);
    ExpectBoard(BoardOf(c.before));

    Drag("//TankStage" + std::to_string(c.from), "//TankStage" + std::to_string(c.to));
    ExpectBoard(BoardOf(c.after));
    EXPECT_FALSE(BoardUI().isDrag);
  }
  // The first 5 and the first 10 raise the highest level held and have their moment once each
  // (the second 5 is not new, nor is the 2 below the 9s seen); merging two 10s is the one drop
  // that is refused.
  EXPECT_EQ(Journal("unlock"), (std::vector<std::string>{"最高等级提升!", "最高等级提升!"}));
  EXPECT_EQ(Journal("notice"), (std::vector<std::string>{"报告大人,已满级!"}));
}

TEST_F(TankBoardTest, ATapOnTheEnlistButtonSaysToDragATankThereAndEnlistsNothing) {
  PutBoard({{1, 3}});
  BootScreen();
  ASSERT_TRUE(Tap("//BtnConvert"));
  EXPECT_EQ(Journal("notice"), (std::vector<std::string>{"把坦克拖到这里,让它服役"}));
  EXPECT_EQ(Stage(1)->tankID, 3);
  EXPECT_EQ(Stored("FuYiTank3"), 0);
  // The button still takes the drag it is for.
  Drag("//TankStage1", "//BtnConvert");
  EXPECT_EQ(Stored("FuYiTank3"), 1);
  EXPECT_EQ(Journal("notice").size(), 1u);
}

TEST_F(TankBoardTest, AMergedTankProducesAtItsNewLevelAndRaisesNoEnlistedCount) {
  PutBoard({{1, 3}, {2, 3}});
  BootScreen();
  Drag("//TankStage1", "//TankStage2");
  ASSERT_EQ(Stage(2)->tankID, 4);
  EXPECT_EQ(Stage(2)->produceGold, TankData::GetProduce(4));
  for (int tank = 1; tank <= 10; ++tank) EXPECT_EQ(Stored("FuYiTank" + std::to_string(tank)), 0);
  EXPECT_EQ(Stored("DragFightCount"), 0);
}

TEST_F(TankBoardTest, DropsOnTheOwnSlotOrOnEmptyGroundChangeNothing) {
  PutBoard({{4, 6}});
  BootScreen();
  DragAndBack("//TankStage4");
  ExpectBoard(BoardOf({{4, 6}}));

  // Over the hint line nothing takes a hit: the tank goes back to its slot.
  Drag(ScreenPointOf("//TankStage4"), ScreenPointOf("//MainScreen/Hint"));
  ExpectBoard(BoardOf({{4, 6}}));
  // Over the shop bar the hits belong to no slot.
  Drag(ScreenPointOf("//TankStage4"), ScreenPointOf("//ShopBar"));
  ExpectBoard(BoardOf({{4, 6}}));

  // In every case the tank's part is back in its slot, as its second child, at the origin.
  engine::GameObject* rct = Find("//TankStage4/TankRct");
  EXPECT_EQ(rct->parent(), Find("//TankStage4"));
  EXPECT_EQ(rct->GetSiblingIndex(), 1);
  EXPECT_EQ(rct->transform()->localPosition, (engine::Vector3{0, 0, 0}));
}

TEST_F(TankBoardTest, ADraggedTankFollowsThePointerOverEverything) {
  PutBoard({{1, 5}});
  BootScreen();
  engine::Vector2 from = ScreenPointOf("//TankStage1");
  engine::Vector2 to = ScreenPointOf("//TankStage7");
  PressAndMove(from, to);
  EXPECT_TRUE(BoardUI().isDrag);
  engine::GameObject* rct = Find("//TankStage1/TankRct");
  EXPECT_EQ(rct, nullptr);  // it is under the drag layer now
  engine::GameObject* dragged = Find("//Board/DragRoot/TankRct");
  ASSERT_NE(dragged, nullptr);
  // From then on it moves as the pointer moves.
  engine::Vector3 before = dragged->transform()->position();
  engine::Vector3 targetWorld = Find("//TankStage7")->transform()->WorldCenter();
  engine::Vector2 further = ScreenPointOf(targetWorld + engine::Vector3{50, 30, 0});
  PressMoveTo(further);
  EXPECT_NEAR(dragged->transform()->position().x - before.x, 50.0f, 0.5f);
  EXPECT_NEAR(dragged->transform()->position().y - before.y, 30.0f, 0.5f);
  PressMoveTo(to);
  Release(to);
  EXPECT_FALSE(BoardUI().isDrag);
  ExpectBoard(BoardOf({{7, 5}}));
}

TEST_F(TankBoardTest, DroppingOnTheEnlistButtonEnlistsTheTank) {
  PutBoard({{6, 6}, {7, 2}});
  BootScreen();
  Drag("//TankStage6", "//BtnConvert");
  ExpectBoard(BoardOf({{7, 2}}));
  EXPECT_EQ(Stored("FuYiTank6"), 1);
  EXPECT_EQ(Stored("DragFightCount"), 1);
  EXPECT_EQ(SoundCount("drag"), 1);

  engine::GameObject* banner = Find("//ConvertArea/DragFightFinish");
  EXPECT_TRUE(banner->activeSelf());
  Step(0.3f);
  EXPECT_LT(banner->transform()->localPosition.y, -180.0f);
  EXPECT_GT(banner->transform()->localPosition.y, -232.0f);
  Step(0.3f);
  EXPECT_FALSE(banner->activeSelf());
  EXPECT_EQ(banner->transform()->localPosition, (engine::Vector3{0, -232, 0}));

  Drag("//TankStage7", "//BtnConvert");
  EXPECT_EQ(Stored("FuYiTank2"), 1);
  EXPECT_EQ(Stored("DragFightCount"), 2);
}

TEST_F(TankBoardTest, EnlistingEverythingAsksFirst) {
  PutBoard({{1, 2}, {5, 2}, {9, 9}});
  BootScreen();
  Step(0.5f);

  ASSERT_TRUE(Tap("//BtnAllConvert"));
  EXPECT_EQ(Journal("prompt"), std::vector<std::string>{"确定将雇佣中坦克召回服役?"});
  ASSERT_TRUE(Tap("//BtnCancel"));
  ExpectBoard(BoardOf({{1, 2}, {5, 2}, {9, 9}}));
  EXPECT_EQ(Stored("FuYiTank2"), 0);

  ASSERT_TRUE(Tap("//BtnAllConvert"));
  ASSERT_TRUE(Tap("//BtnConfirm"));
  ExpectBoard(Board(12, 0));
  EXPECT_EQ(Stored("FuYiTank2"), 2);
  EXPECT_EQ(Stored("FuYiTank9"), 1);
  EXPECT_EQ(Stored("DragFightCount"), 0);  // no drag, no banner
  EXPECT_FALSE(Find("//ConvertArea/DragFightFinish")->activeSelf());
  EXPECT_EQ(SoundCount("drag"), 1);

  // With the board empty there is nothing to ask about.
  ASSERT_TRUE(Tap("//BtnAllConvert"));
  EXPECT_EQ(Journal("prompt").size(), 2u);
  EXPECT_EQ(Journal("notice"), std::vector<std::string>{"大人,没有可服役的战坦,请购买."});
}

TEST_F(TankBoardTest, EnlistingEverythingRunsTheCallerAfterTheConfirmOnly) {
  PutBoard({{3, 4}});
  BootScreen();
  int called = 0;
  BoardUI().AllInFight([&called] { ++called; });
  Frames(1);
  ASSERT_TRUE(Tap("//BtnCancel"));
  EXPECT_EQ(called, 0);
  BoardUI().AllInFight([&called] { ++called; });
  Frames(1);
  ASSERT_TRUE(Tap("//BtnConfirm"));
  EXPECT_EQ(called, 1);
  EXPECT_EQ(Stored("FuYiTank4"), 1);

  BoardUI().AllInFight([&called] { ++called; });  // empty board: a notice, no call
  EXPECT_EQ(called, 1);
}

TEST_F(TankBoardTest, EveryThreeSecondsEachTankPaysItsProduction0_6sLater) {
  PutBoard({{2, 3}});
  BootScreen();
  engine::GameObject* pop = Find("//TankStage2/GoldTra");
  Step(2.9f);
  EXPECT_FALSE(pop->activeSelf());
  EXPECT_EQ(SoundCount("native_gold"), 0);

  Step(0.15f);  // the beat at 3 s
  EXPECT_TRUE(pop->activeSelf());
  EXPECT_EQ(TextOf("//TankStage2/GoldTra/GoldTxt"), std::to_string(TankData::GetProduce(3)));
  EXPECT_EQ(SoundCount("native_gold"), 1);

  // The gold comes when the pop-up ends: 0.6 s after the beat, between two beats of the purse.
  int before = TotalGold::totalGold();
  while (engine::Time::time() < 3.55f) Frames(1);
  EXPECT_EQ(TotalGold::totalGold(), before);
  while (engine::Time::time() < 3.7f) Frames(1);
  EXPECT_EQ(TotalGold::totalGold(), before + TankData::GetProduce(3) + 10);
  EXPECT_FALSE(pop->activeSelf());
  EXPECT_EQ(pop->transform()->localScale, (engine::Vector3{1, 1, 1}));
  EXPECT_EQ(pop->transform()->localPosition, (engine::Vector3{0, 0, 0}));
}

// The pop-ups are the idle board's decoration: while they rise and nothing else moves, a calm
// window may show them at its lower frame rate.
TEST_F(TankBoardTest, RisingPopUpsAreAmbientDecoration) {
  PutBoard({{2, 3}, {5, 1}});
  BootScreen();
  while (!Find("//TankStage2/GoldTra")->activeSelf() && engine::Time::time() < 3.5f) Frames(1);
  ASSERT_TRUE(Find("//TankStage5/GoldTra")->activeSelf());
  engine::Redraw::Look();  // the pop-ups came: the board's tree changed
  for (int frame = 0; frame < 10; ++frame) {
    Frames(1);
    EXPECT_EQ(engine::Redraw::Look(), engine::Redraw::Seen::Ambient) << "frame " << frame;
  }
  // A tank moved meanwhile is no decoration.
  Find("//TankStage2")->transform()->localPosition.x += 5;
  Frames(1);
  EXPECT_EQ(engine::Redraw::Look(), engine::Redraw::Seen::Change);
}

TEST_F(TankBoardTest, EveryPopUpRisesFromTheSlotsCentreTheFirstOneToo) {
  PutBoard({{1, 1}, {7, 2}, {12, 3}});
  BootScreen();
  for (int slot : {1, 7, 12}) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    engine::GameObject* pop = Find("//TankStage" + std::to_string(slot) + "/GoldTra");
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->transform()->localPosition, (engine::Vector3{0, 0, 0}));
  }
  // Where the pop-up of slot 7 stands when each of the first two beats shows it.
  engine::GameObject* pop = Find("//TankStage7/GoldTra");
  std::vector<engine::Vector3> starts;
  while (starts.size() < 2 && engine::Time::time() < 7.0f) {
    bool wasShown = pop->activeSelf();
    Frames(1);
    if (pop->activeSelf() && !wasShown) starts.push_back(pop->transform()->localPosition);
  }
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0], starts[1]);
  EXPECT_EQ(starts[0], (engine::Vector3{0, 0, 0}));
}

TEST_F(TankBoardTest, ABeatWithAnEmptyBoardIsSilentAndPaysNothing) {
  BootScreen();
  Step(1.5f);
  int before = TotalGold::totalGold();
  Step(3.0f);  // the purse's three beats only
  EXPECT_EQ(TotalGold::totalGold(), before + 30);
  EXPECT_EQ(SoundCount("native_gold"), 0);
}

// The game's tanks all make less than a tenth of the advert's floor a beat; these top tanks
// make more, so that which tank sets the reward shows.
namespace {
struct RichTopTanks : TankTableDataBase {
  static void Apply() {
    GetAllData();
    for (TankTable& row : *_allData) {
      if (row.ID == 9) row.Produce = 400;
      if (row.ID == 10) row.Produce = 800;
    }
  }
};
}  // namespace

TEST_F(TankBoardTest, AnAdvertPaysTenBeatsOfTheTankInTheLastOccupiedSlot) {
  struct Case {
    const char* what;
    Slots board;
    int gold;
  };
  const std::vector<Case> cases = {
      {"empty board", {}, 3000},
      {"small tanks pay the least", {{1, 3}, {4, 1}}, 3000},
      {"the last slot, not the best tank", {{1, 10}, {4, 9}}, 4000},
      {"a top tank last", {{2, 5}, {11, 10}}, 8000},
  };
  BootScreen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int slot = 1; slot <= 12; ++slot) PutBoard({{slot, 0}});
    PutBoard(c.board);
    ASSERT_NE(Restart(), nullptr);
    RichTopTanks::Apply();
    EXPECT_EQ(BoardUI().GetMaxTankProduceGold(), c.gold);
  }
  TankTableDataBase::ClearCache();
}

TEST_F(TankBoardTest, TheTopTankIsDrawnAtHalfTheFactorOfTheOthers) {
  PutBoard({{1, 10}, {2, 9}, {3, 1}});
  BootScreen();
  EXPECT_FLOAT_EQ(TankObjectIn(1)->transform()->localScale.x, 0.3f);
  EXPECT_FLOAT_EQ(TankObjectIn(2)->transform()->localScale.x, 0.6f);
  EXPECT_FLOAT_EQ(TankObjectIn(3)->transform()->localScale.y, 0.6f);
  // Its template is twice as large, so on the board it takes the room the others take.
  EXPECT_FLOAT_EQ(TankObjectIn(1)->transform()->sizeDelta.x,
                  2 * TankObjectIn(2)->transform()->sizeDelta.x);
}

TEST_F(TankBoardTest, ARestartRestoresTheBoard) {
  PutBoard({{1, 1}, {2, 1}, {7, 8}});
  BootScreen();
  Drag("//TankStage1", "//TankStage2");
  ASSERT_NE(Restart(), nullptr);
  Frames(1);
  ExpectBoard(BoardOf({{2, 2}, {7, 8}}));
  EXPECT_EQ(Stage(7)->produceGold, TankData::GetProduce(8));
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(TankBoardTest, AStoredSlotThatNamesNoTankIsReportedAndLeftEmpty) {
  PutBoard({{1, 11}, {2, 3}});
  BootScreen();
  EXPECT_EQ(Shown(), BoardOf({{2, 3}}));
  EXPECT_TRUE(Stage(1)->isEmpty());
  EXPECT_EQ(StoredStage(1), 11);  // kept until the player fills the slot
  ASSERT_EQ(WarningsWith("stage1").size(), 1u);
  EXPECT_NE(WarningsWith("stage1")[0].find("11"), std::string::npos);
}

}  // namespace
}  // namespace tankmerge::test
