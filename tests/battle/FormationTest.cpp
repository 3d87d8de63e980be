// The formation window as the player drags in it: tanks from the inventory onto slots, between
// slots and back, every change stored at once and no tank made or lost; the empty-formation
// hint; enlisting from the board; and leaving to the hub or to the level window.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "economy/TankUI.h"
#include "engine/core/Transform.h"
#include "tests/battle/WindowsFixture.h"

namespace tankmerge::test {
namespace {

// Drives the formation window by simulated taps and drags and checks it from two sides, since what
// the slots and entries show and what the store holds must agree. Tests write the store first,
// boot or restart the main screen, open the window, act, and then call Expect, which compares both
// views with the same expected formation and counts. Start repeats that sequence for table-driven
// cases within one test, clearing what the previous case left. Later tests cover the timed hint,
// enlisting from the board, and how music and input return to whichever screen lies beneath.
class FormationTest : public WindowsFixture {
 protected:
  // The formation and the counts as the player sees them and as the store keeps them.
  void Expect(const Slots& formation, const Slots& counts) {
    // The helpers expand the sparse pairs to full lists, so a tank that turns up in an unlisted
    // slot or count fails too: {{5, 3}} becomes nine numbers with 3 in fifth place and 0
    // elsewhere.
    EXPECT_EQ(ShownFormation(), FormationOf(formation));
    EXPECT_EQ(StoredFormation(), FormationOf(formation));
    EXPECT_EQ(ShownCounts(), CountsOf(counts));
    EXPECT_EQ(StoredCounts(), CountsOf(counts));
  }
  void Start(const Slots& formation, const Slots& counts) {
    // PutFormation and PutCounts write just the keys they are given, so all nine slots and ten
    // counts are zeroed first; otherwise tanks from the previous case would remain in the store.
    for (int slot = 1; slot <= 9; ++slot) PutFormation({{slot, 0}});
    for (int tank = 1; tank <= 10; ++tank) PutCounts({{tank, 0}});
    PutFormation(formation);
    PutCounts(counts);
    ASSERT_NE(Restart(), nullptr);
    Frames(1);
    OpenFormation();
    // Checking the starting state here separates a bad setup from a bad drop when a case fails.
    Expect(formation, counts);
  }
};

TEST_F(FormationTest, OpeningShowsTheStoredFormationAndCountsWithItsMusic) {
  PutFormation({{1, 5}, {9, 10}});
  PutCounts({{3, 2}});
  BootScreen();
  OpenFormation();
  Expect({{1, 5}, {9, 10}}, {{3, 2}});
  EXPECT_EQ(Music(), "BGM_BuZheng");
  EXPECT_TRUE(SoundTool::isMuteMain);
  // The hub's button asks for the open window again instead of building a second one.
  BuZhengUI* open = BuZhengUI::Live();
  // The pointer taken above is compared afterwards, so a window rebuilt by this second request
  // would fail the test.
  BuZhengUI::GetInstance()->ShowUI();
  EXPECT_EQ(BuZhengUI::GetInstance(), open);
}

// Each case gives the state before and after one drag out of an entry. A displaced tank returns to
// the inventory: with tank 6 in slot 5 and two of tank 3, the drop leaves tank 3 in slot 5, one of
// tank 3 and one of tank 6. Dropping tank 3 onto tank 3 nets to no change.
TEST_F(FormationTest, DropsFromTheInventory) {
  struct Case {
    const char* what;
    Slots formation, counts;
    int tank;
    std::string to;
    Slots formationAfter, countsAfter;
  };
  // A drop from the inventory is silent, whatever it did; only a slot's own tank sounds.
  const std::vector<Case> cases = {
      {"onto an empty slot", {}, {{3, 2}}, 3, Slot(5), {{5, 3}}, {{3, 1}}},
      {"onto a slot holding another tank",
       {{5, 6}},
       {{3, 2}},
       3,
       Slot(5),
       {{5, 3}},
       {{3, 1}, {6, 1}}},
      {"onto a slot holding the same tank", {{5, 3}}, {{3, 2}}, 3, Slot(5), {{5, 3}}, {{3, 2}}},
      {"the last one", {}, {{10, 1}}, 10, Slot(9), {{9, 10}}, {}},
      {"none left to place", {}, {{4, 0}}, 4, Slot(1), {}, {}},
      {"onto the inventory", {}, {{2, 1}}, 2, "//OwnTank7/DragRct", {}, {{2, 1}}},
      {"onto the title bar", {}, {{2, 1}}, 2, "//BuZhengUI/TopBar/Title", {}, {{2, 1}}},
  };
  BootScreen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.formation, c.counts);
    // Cleared after Start, so that the count below covers this drag alone.
    engine::Audio::Headless()->ClearPlays();
    Drag(Entry(c.tank), c.to);
    Expect(c.formationAfter, c.countsAfter);
    EXPECT_EQ(SoundCount("drag"), 0);
    // The handle is back in its entry, and the copy that followed the pointer is gone.
    engine::GameObject* handle = Find(Entry(c.tank));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->transform()->localPosition, (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(handle->childCount(), 0u);
  }
}

TEST_F(FormationTest, DropsFromASlot) {
  struct Case {
    const char* what;
    std::string to;
    Slots formationAfter, countsAfter;
  };
  const Slots formation = {{2, 4}, {7, 9}};
  const std::vector<Case> cases = {
      {"onto another tank swaps", Slot(7), {{2, 9}, {7, 4}}, {}},
      {"onto an empty slot moves", Slot(8), {{8, 4}, {7, 9}}, {}},
      {"onto its own slot", Slot(2), formation, {}},
      {"onto an entry goes back", "//OwnTank9/DragRct", {{7, 9}}, {{4, 1}}},
      {"onto the inventory's caption goes back", "//OwnTankList/Caption", {{7, 9}}, {{4, 1}}},
      {"onto the field between slots", "//Field/Hint", formation, {}},
      {"onto the title bar", "//BuZhengUI/TopBar/Title", formation, {}},
  };
  BootScreen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(formation, {});
    engine::Audio::Headless()->ClearPlays();
    // Source and target are the same place here, so a plain Drag would have no distance to cover;
    // the pointer has to leave the slot and return.
    if (c.to == Slot(2)) {
      DragAndBack(Slot(2));
    } else {
      Drag(Slot(2), c.to);
    }
    Expect(c.formationAfter, c.countsAfter);
    // Every drop of a slot's tank sounds, whatever it did.
    EXPECT_EQ(SoundCount("drag"), 1);
    // During a drag this object hangs under DragRoot. It must return to slot 2 at its old sibling
    // index even when its tank went elsewhere, because later lookups and drags find it by that
    // path.
    engine::GameObject* rct = Find(Slot(2));
    ASSERT_NE(rct, nullptr);
    EXPECT_EQ(rct->parent(), Find("//BuZhengStage2"));
    EXPECT_EQ(rct->GetSiblingIndex(), 1);
    EXPECT_EQ(rct->transform()->localPosition, (engine::Vector3{0, 0, 0}));
  }
}

TEST_F(FormationTest, ADraggedTankFollowsThePointerAboveEverything) {
  PutFormation({{1, 5}});
  PutCounts({{2, 1}});
  BootScreen();
  OpenFormation();
  // The press stays held, so the dragged object can be inspected under DragRoot before the drop.
  PressAndMove(ScreenPointOf(Slot(1)), ScreenPointOf(Slot(6)));
  engine::GameObject* dragged = Find("//BuZhengUI/DragRoot/TankRct");
  ASSERT_NE(dragged, nullptr);
  // From then on it keeps its grab point under the pointer.
  const engine::Vector3 before = dragged->transform()->position();
  // Only the change in position is compared, because the object's offset from the pointer depends
  // on where it was grabbed: moving 40 right and 30 down must shift it by the same amounts.
  PressMoveTo(ScreenPointOf(Find("//BuZhengStage6")->transform()->WorldCenter() +
                            engine::Vector3{40, -30, 0}));
  EXPECT_NEAR(dragged->transform()->position().x - before.x, 40.0f, 0.5f);
  EXPECT_NEAR(dragged->transform()->position().y - before.y, -30.0f, 0.5f);
  // Back over the slot before letting go, so the drop lands in slot 6 as the final check expects.
  PressMoveTo(ScreenPointOf(Slot(6)));
  Release(ScreenPointOf(Slot(6)));

  // From an entry, a copy of the tank at its template's size follows the pointer itself.
  engine::Vector2 to = ScreenPointOf(Slot(3));
  PressAndMove(ScreenPointOf(Entry(2)), to);
  engine::GameObject* handle = Find("//BuZhengUI/DragRoot/DragRct");
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(handle->childCount(), 1u);
  EXPECT_EQ(handle->GetChild(0)->name, "Tank2");
  EXPECT_EQ(handle->GetChild(0)->transform()->localScale, (engine::Vector3{1, 1, 1}));
  EXPECT_NEAR(handle->transform()->position().x, Find(Slot(3))->transform()->WorldCenter().x, 1.0f);
  Release(to);
  Expect({{6, 5}, {3, 2}}, {});
}

TEST_F(FormationTest, ManyDropsNeitherMakeNorLoseATank) {
  const Slots counts = {{1, 3}, {2, 2}, {5, 2}, {7, 1}, {10, 2}};
  PutCounts(counts);
  PutFormation({{4, 7}, {8, 1}});
  BootScreen();
  OpenFormation();
  // Sums stored counts and placed tanks by kind, which no drag may change. At the start tank 1
  // totals 4, three waiting plus the one in slot 8, and tank 7 totals 2.
  auto totals = [] {
    std::vector<int> total = StoredCounts();
    // An empty slot holds 0, which would index before the start of the list.
    for (int tank : StoredFormation())
      if (tank > 0) ++total[tank - 1];
    return total;
  };
  const std::vector<int> before = totals();
  std::vector<std::string> places;
  for (int n = 1; n <= 9; ++n) places.push_back(Slot(n));
  for (int t = 1; t <= 10; ++t) places.push_back(Entry(t));
  places.push_back("//OwnTankList/Hint");
  // The fixed seed makes the same drags come up on each run, so a failing step can be repeated.
  std::mt19937 random(11);
  for (int i = 0; i < 40; ++i) {
    // The first 19 places are the nine slots and ten entries, which can be dragged; the last, the
    // inventory's hint, serves only as a target.
    const std::string& from = places[random() % 19];
    const std::string& to = places[random() % places.size()];
    if (from == to) continue;
    Drag(from, to);
    SCOPED_TRACE("drag " + std::to_string(i) + ": " + from + " -> " + to);
    ASSERT_EQ(totals(), before);
    ASSERT_EQ(ShownFormation(), StoredFormation());
    ASSERT_EQ(ShownCounts(), StoredCounts());
  }
  // The formation after a restart is the formation at the last drop.
  const std::vector<int> formation = StoredFormation();
  ASSERT_NE(Restart(), nullptr);
  Frames(1);
  OpenFormation();
  EXPECT_EQ(ShownFormation(), formation);
}

TEST_F(FormationTest, ASlotShowsTheTopTankAtHalfTheOthersFactor) {
  PutFormation({{1, 10}, {2, 3}});
  BootScreen();
  OpenFormation();
  // The tank object is the first child of the slot's TankRct, and the scale under test is set on
  // that child.
  engine::GameObject* top = Find(Slot(1))->GetChild(0);
  engine::GameObject* other = Find(Slot(2))->GetChild(0);
  EXPECT_FLOAT_EQ(top->transform()->localScale.x, 0.3f);
  EXPECT_FLOAT_EQ(other->transform()->localScale.x, 0.6f);
}

TEST_F(FormationTest, WithNothingToPlaceTheWindowHintsAtEnlistingAfterASecond) {
  BootScreen();
  OpenFormation();
  // The steps bracket both times: no hint at 0.9 s, one by 1.1 s, still up 4.5 s later and gone
  // after another 0.7 s.
  Step(0.9f);
  EXPECT_TRUE(Journal("notice").empty());
  Step(0.2f);
  EXPECT_EQ(Journal("notice"), std::vector<std::string>{"没有服役的坦克,点击一键服役"});
  EXPECT_TRUE(Find("//NotifyUI")->activeSelf());
  Step(4.5f);
  EXPECT_TRUE(Find("//NotifyUI")->activeSelf());
  Step(0.7f);
  EXPECT_FALSE(Find("//NotifyUI")->activeSelf());
}

TEST_F(FormationTest, NoHintWithATankPlacedOrWaitingOrTheWindowClosed) {
  BootScreen();
  // Either condition alone must suppress the hint: first a tank in slot 3 with no counts, then an
  // empty formation with one of tank 6 waiting.
  for (auto [formation, counts] : {std::pair<Slots, Slots>{{{3, 2}}, {}}, {{}, {{6, 1}}}}) {
    for (int slot = 1; slot <= 9; ++slot) PutFormation({{slot, 0}});
    PutFormation(formation);
    PutCounts({{6, 0}});
    PutCounts(counts);
    ASSERT_NE(Restart(), nullptr);
    Frames(1);
    OpenFormation();
    // Twice the hint's delay, so its absence is not just a matter of checking too early.
    Step(2.0f);
    EXPECT_TRUE(Journal("notice").empty());
  }
  // Nothing placed and nothing waiting would bring the hint, so here only closing the window
  // within the first second can hold it back.
  PutFormation({{3, 0}});
  PutCounts({{6, 0}});
  ASSERT_NE(Restart(), nullptr);
  Frames(1);
  OpenFormation();
  ASSERT_TRUE(Tap("//BuZhengUI/TopBar/BtnBack"));
  Step(2.0f);
  EXPECT_TRUE(Journal("notice").empty());
}

TEST_F(FormationTest, EnlistingEverythingFromTheWindowRefreshesTheCounts) {
  // The second number of each pair is the tank: two of tank 2 and one of tank 8. Added to the one
  // tank 2 already enlisted, they give the counts 3 and 1 expected below.
  PutBoard({{1, 2}, {4, 2}, {6, 8}});
  PutCounts({{2, 1}});
  BootScreen();
  OpenFormation();
  ASSERT_TRUE(Tap("//BuZhengUI/BtnAllInFight"));
  EXPECT_EQ(Journal("prompt"), std::vector<std::string>{"确定将雇佣中坦克召回服役?"});
  ASSERT_TRUE(Tap("//BtnConfirm"));
  Expect({}, {{2, 3}, {8, 1}});
  EXPECT_FALSE(TankUI::instance->HasTank());
  // With the board empty the board says so, and the counts stay.
  ASSERT_TRUE(Tap("//BuZhengUI/BtnAllInFight"));
  EXPECT_EQ(Journal("notice").back(), "大人,没有可服役的战坦,请购买.");
  Expect({}, {{2, 3}, {8, 1}});
}

TEST_F(FormationTest, BackToTheHubBringsTheMainScreenBack) {
  BootScreen();
  OpenFormation();
  ASSERT_TRUE(Tap("//BuZhengUI/TopBar/BtnBack"));
  // The window is looked up after one more frame, both through Live and in the scene, so neither a
  // stale instance nor a leftover object passes.
  Frames(1);
  EXPECT_EQ(BuZhengUI::Live(), nullptr);
  EXPECT_EQ(Find("//BuZhengUI"), nullptr);
  EXPECT_EQ(Music(), "BGM_Main");
  EXPECT_FALSE(SoundTool::isMuteMain);
}

TEST_F(FormationTest, BackToTheLevelWindowKeepsItsMusicAndGivesItsSwipesBack) {
  PutCounts({{1, 1}});
  BootScreen();
  OpenLevels();
  ASSERT_TRUE(Tap("//LevelUI/TopBar/BtnBuZheng"));
  Frames(1);
  ASSERT_NE(BuZhengUI::Live(), nullptr);
  // The level window stays alive beneath the formation window but takes no swipes until that
  // closes.
  EXPECT_FALSE(LevelUI::Live()->enableMouse);
  EXPECT_EQ(Music(), "BGM_BuZheng");
  ASSERT_TRUE(Tap("//BuZhengUI/TopBar/BtnBack"));
  Frames(1);
  EXPECT_EQ(BuZhengUI::Live(), nullptr);
  ASSERT_NE(LevelUI::Live(), nullptr);
  EXPECT_TRUE(LevelUI::Live()->enableMouse);
  // Closing returns to the level window's music rather than the hub's, and isMuteMain stays set
  // because the main screen is still covered.
  EXPECT_EQ(Music(), "BGM_FuBen");
  EXPECT_TRUE(SoundTool::isMuteMain);
}

}  // namespace
}  // namespace tankmerge::test
