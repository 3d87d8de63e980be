// The level selection as the player uses it: which planets are open, new and starred from the
// records, turning pages with the arrows and by swiping, choosing a level with and without a
// formation, the flight to the battle and calling it back, and leaving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/FightUI.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Application.h"
#include "tables/LevelData.h"
#include "tests/battle/WindowsFixture.h"

namespace tankmerge::test {
namespace {

class LevelSelectionTest : public WindowsFixture {
 protected:
  static LevelUI& Levels() { return *LevelUI::Live(); }
  static LevelItem* Item(int levelID) {
    engine::GameObject* o = Find("//LevelItem" + std::to_string(levelID));
    return o ? o->GetComponent<LevelItem>() : nullptr;
  }
  // Levels 1..30: 'L' locked, 'N' the newest open level, 'o' open; then the stars shown.
  static std::string Locks() {
    std::string out;
    for (int id = 1; id <= 30; ++id) {
      LevelItem* item = Item(id);
      const bool lockShown = item->lockOb->activeSelf();
      EXPECT_EQ(lockShown, !item->iconImg->gameObject()->activeSelf()) << "level " << id;
      out += lockShown ? 'L' : (item->isNewLevel ? 'N' : 'o');
    }
    return out;
  }
  static int StarsShown(int levelID) {
    int shown = 0;
    for (const auto& star : Item(levelID)->starList) shown += star->activeSelf();
    return shown;
  }
  static float PageX(int page) {
    return Find("//LevelUI/Pages/Page" + std::to_string(page))->transform()->localPosition.x;
  }
  static bool Shown(const std::string& path) {
    engine::GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  // A press that moves sideways by dx screen pixels in steps, then lets go unless told to hold.
  static void Swipe(float dx, bool release = true, int steps = 8) {
    const engine::Vector2 from{540, 700};
    Pointer(Type::Down, from);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      Pointer(Type::Move, {from.x + dx * i / steps, from.y});
      Frames(1);
    }
    if (release) Release({from.x + dx, from.y});
  }
  void StartWith(int lastPass, const Slots& stars = {}) {
    CommonFunc::PutStoreInt("LastPassLevel", lastPass);
    for (auto [level, count] : stars)
      CommonFunc::PutStoreInt("LevelStar" + std::to_string(level), count);
    BootScreen();
    OpenLevels();
  }
};

TEST_F(LevelSelectionTest, LocksAndTheNewestLevelFollowTheHighestLevelWon) {
  struct Case {
    const char* what;
    int lastPass;
    std::string locks;
  };
  const std::vector<Case> cases = {
      {"a fresh player", 0, "N" + std::string(29, 'L')},
      {"after level 12", 12, std::string(12, 'o') + "N" + std::string(17, 'L')},
      {"after the last level", 30, std::string(30, 'o')},
      {"after a level the table lacks", 77, std::string(30, 'o')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWith(c.lastPass);
    EXPECT_EQ(Locks(), c.locks);
    ASSERT_TRUE(Tap("//LevelUI/TopBar/BtnBack"));
    Frames(1);
  }
}

TEST_F(LevelSelectionTest, OpenLevelsShowTheirBestStars) {
  engine::Application::SetSystemLanguageOverride("ChineseSimplified");
  StartWith(3, {{1, 3}, {2, 1}, {3, 2}, {5, 3}});
  EXPECT_EQ(StarsShown(1), 3);
  EXPECT_EQ(StarsShown(2), 1);
  EXPECT_EQ(StarsShown(3), 2);
  EXPECT_EQ(StarsShown(4), 0);  // the newest, not won yet
  EXPECT_EQ(StarsShown(5), 0);  // locked: a record does not show through
  // Planets and names come from the level's number.
  ASSERT_NE(Item(7)->iconImg->sprite, nullptr);
  EXPECT_EQ(TextOf("//LevelItem7/StarRoot/NamePlate/NameTxt"), "第7关");
}

TEST_F(LevelSelectionTest, TheNewestPlanetTurnsAndTheOthersStayStill) {
  StartWith(1);
  const float start = Item(2)->iconImg->transform()->localEulerAngles.z;
  Step(1.0f);
  const float turned = Item(2)->iconImg->transform()->localEulerAngles.z - start;
  EXPECT_NEAR(turned, 100.0f, 10.5f);  // 10 degrees every 0.1 s
  EXPECT_EQ(Item(1)->iconImg->transform()->localEulerAngles.z, 0.0f);
}

TEST_F(LevelSelectionTest, OpeningSlidesInThePageOneWithItsSoundAndMusic) {
  BootScreen();
  engine::Audio::Headless()->ClearPlays();
  OpenLevels();
  EXPECT_EQ(SoundCount("page"), 1);
  EXPECT_EQ(Music(), "BGM_FuBen");
  EXPECT_TRUE(SoundTool::isMuteMain);
  EXPECT_EQ(Levels().pageIndex, 1);
  EXPECT_EQ(PageX(1), 0.0f);
  EXPECT_EQ(PageX(2), 10000.0f);
  EXPECT_EQ(PageX(3), 20000.0f);
  EXPECT_FALSE(Shown("//LevelUI/BtnLeft"));
  EXPECT_TRUE(Shown("//LevelUI/BtnRight"));
}

TEST_F(LevelSelectionTest, ArrowsTurnOnePageAtATimeAndStopAtTheEnds) {
  StartWith(0);
  engine::Audio::Headless()->ClearPlays();
  ASSERT_TRUE(Tap("//LevelUI/BtnRight"));
  Step(0.3f);
  EXPECT_EQ(Levels().pageIndex, 2);
  EXPECT_EQ(PageX(1), -10000.0f);
  EXPECT_EQ(PageX(2), 0.0f);
  EXPECT_TRUE(Shown("//LevelUI/BtnLeft"));
  ASSERT_TRUE(Tap("//LevelUI/BtnRight"));
  Step(0.3f);
  EXPECT_EQ(PageX(3), 0.0f);
  EXPECT_FALSE(Shown("//LevelUI/BtnRight"));
  EXPECT_EQ(SoundCount("page"), 2);
  // Past the last page nothing turns and nothing sounds.
  Levels().OnRightClick();
  Step(0.3f);
  EXPECT_EQ(Levels().pageIndex, 3);
  EXPECT_EQ(SoundCount("page"), 2);
  ASSERT_TRUE(Tap("//LevelUI/BtnLeft"));
  ASSERT_TRUE(Tap("//LevelUI/BtnLeft"));
  Step(0.3f);
  EXPECT_EQ(Levels().pageIndex, 1);
  Levels().OnLeftClick();
  EXPECT_EQ(SoundCount("page"), 4);
}

TEST_F(LevelSelectionTest, ASwipeTurnsOnePagePerPressAndDirection) {
  StartWith(0);
  Swipe(-600);  // a long leftward swipe: the next page, once
  EXPECT_EQ(Levels().pageIndex, 2);
  Swipe(-300);  // a second press: the page after
  EXPECT_EQ(Levels().pageIndex, 3);
  Swipe(-300);  // none after the last, and no sound
  EXPECT_EQ(Levels().pageIndex, 3);
  Swipe(400);  // rightward: back one
  EXPECT_EQ(Levels().pageIndex, 2);

  // Left and then right again in the same press turns forward once and back once.
  Swipe(-200, false, 4);
  EXPECT_EQ(Levels().pageIndex, 3);
  for (int i = 1; i <= 6; ++i) {
    Pointer(Type::Move, {340.0f + 60.0f * i, 700});
    Frames(1);
  }
  EXPECT_EQ(Levels().pageIndex, 2);
  Release({700, 700});

  // The tremble of a tap turns nothing.
  Swipe(-4, true, 2);
  EXPECT_EQ(Levels().pageIndex, 2);
  Step(0.3f);
  EXPECT_EQ(PageX(2), 0.0f);
}

TEST_F(LevelSelectionTest, TheWheelTurnsAPageANotchWithinTheSameLimitsAsASwipe) {
  StartWith(0);
  auto wheel = [](engine::Vector2 notches) {
    engine::PointerInput scroll{engine::PointerInput::Type::Scroll, 0, {540, 700}};
    scroll.scrollDelta = notches;
    engine::EventSystem::Instance().QueuePointer(scroll);
    Frames(1);
  };
  wheel({0, -1});  // a notch towards the player: the next page
  EXPECT_EQ(Levels().pageIndex, 2);
  wheel({0, -1});  // while that page turns, another notch turns none
  EXPECT_EQ(Levels().pageIndex, 2);
  Step(LevelUI::PageTurnSeconds);
  for (int i = 0; i < 4; ++i) wheel({0.3f, 0});  // a touchpad's small steps add up to one
  EXPECT_EQ(Levels().pageIndex, 3);
  Step(LevelUI::PageTurnSeconds);
  wheel({0, -1});  // none after the last
  EXPECT_EQ(Levels().pageIndex, 3);
  Step(LevelUI::PageTurnSeconds);
  wheel({0, 2});  // away from the player: back one, however far it turned
  EXPECT_EQ(Levels().pageIndex, 2);
  Step(0.3f);
  EXPECT_EQ(PageX(2), 0.0f);

  // Covered by the formation window, the pages stay.
  ASSERT_TRUE(Tap("//LevelUI/TopBar/BtnBuZheng"));
  EXPECT_FALSE(Levels().enableMouse);
  wheel({0, -1});
  EXPECT_EQ(Levels().pageIndex, 2);
}

TEST_F(LevelSelectionTest, WithAnEmptyFormationAPromptLeadsToTheFormation) {
  StartWith(0);
  ASSERT_TRUE(Tap("//LevelItem1/Icon"));
  EXPECT_EQ(Journal("prompt"), std::vector<std::string>{"大人,您没有派遣坦克出征哦,前往派遣?"});
  EXPECT_TRUE(Levels().enableMouse);
  ASSERT_TRUE(Tap("//BtnCancel"));
  EXPECT_EQ(BuZhengUI::Live(), nullptr);

  ASSERT_TRUE(Tap("//LevelItem1/Icon"));
  ASSERT_TRUE(Tap("//BtnConfirm"));
  ASSERT_NE(BuZhengUI::Live(), nullptr);
  EXPECT_FALSE(Levels().enableMouse);
  Swipe(-500);
  EXPECT_EQ(Levels().pageIndex, 1);  // covered: no swiping
  ASSERT_TRUE(Tap("//BuZhengUI/TopBar/BtnBack"));
  Frames(1);
  EXPECT_TRUE(Levels().enableMouse);
  Swipe(-500);
  EXPECT_EQ(Levels().pageIndex, 2);
}

TEST_F(LevelSelectionTest, ALockedLevelSaysWhichWinOpensItAndOpensNothing) {
  PutFormation({{1, 2}});
  StartWith(0);
  engine::Audio::Headless()->ClearPlays();
  // The level that opens another is the one whose next level it is.
  const auto opening = [](int level) {
    for (int before = 1; before < 1000; ++before) {
      if (LevelData::GetNextLevelID(before) == level) return before;
    }
    return 0;
  };
  ASSERT_TRUE(Tap("//LevelItem5/Lock/Planet"));
  ASSERT_TRUE(Tap("//LevelItem2/Lock/Planet"));
  EXPECT_EQ(Journal("notice"),
            (std::vector<std::string>{"通关第" + std::to_string(opening(5)) + "关后开启",
                                      "通关第" + std::to_string(opening(2)) + "关后开启"}));
  Step(2.5f);
  EXPECT_TRUE(Journal("prompt").empty());
  EXPECT_EQ(SoundCount("gotostar"), 0);
  EXPECT_EQ(FightUI::Live(), nullptr);
  EXPECT_TRUE(Levels().enableMouse);
}

TEST_F(LevelSelectionTest, ChoosingALevelFliesItInAndOpensTheBattleAfterTwoSeconds) {
  PutFormation({{2, 3}});
  StartWith(4);
  engine::Audio::Headless()->ClearPlays();
  engine::Transform* planet = Item(3)->transform();
  const engine::Vector3 home = planet->localPosition;
  ASSERT_TRUE(Tap("//LevelItem3/Icon"));
  EXPECT_EQ(SoundCount("gotostar"), 1);
  EXPECT_FALSE(Levels().enableMouse);
  EXPECT_TRUE(Shown("//LevelUI/BtnStop"));
  for (const char* hidden : {"//LevelUI/TopBar/BtnBack", "//LevelUI/TopBar/BtnBuZheng",
                             "//LevelUI/BtnRight", "//LevelItem2", "//LevelItem3/StarRoot"})
    EXPECT_FALSE(Shown(hidden)) << hidden;

  Step(1.05f);  // at the centre after 1 s, still growing
  EXPECT_NEAR(planet->localPosition.x, 0.0f, 0.01f);
  EXPECT_NEAR(planet->localPosition.y, 0.0f, 0.01f);
  EXPECT_LT(planet->localScale.x, 1.5f);
  EXPECT_EQ(FightUI::Live(), nullptr);
  // Tapping the flying planet again changes nothing.
  ASSERT_TRUE(Tap("//LevelItem3/Icon"));
  Step(0.95f);
  ASSERT_NE(FightUI::Live(), nullptr);
  EXPECT_EQ(FightUI::Live()->levelID, 3);

  // Beneath the battle the level window is as it was, still without swipes.
  EXPECT_EQ(planet->localPosition, home);
  EXPECT_EQ(planet->localScale, (engine::Vector3{0.3f, 0.3f, 0.3f}));
  EXPECT_TRUE(Shown("//LevelItem2"));
  EXPECT_TRUE(Shown("//LevelItem3/StarRoot"));
  EXPECT_TRUE(Shown("//LevelUI/TopBar/BtnBack"));
  EXPECT_FALSE(Shown("//LevelUI/BtnStop"));
  EXPECT_FALSE(Levels().enableMouse);
}

TEST_F(LevelSelectionTest, StopCallsTheFlightBackAndTheBattleNeverOpens) {
  PutFormation({{2, 3}});
  StartWith(0);
  engine::Transform* planet = Item(1)->transform();
  const engine::Vector3 home = planet->localPosition;
  ASSERT_TRUE(Tap("//LevelItem1/Icon"));
  Step(0.6f);
  ASSERT_TRUE(Tap("//LevelUI/BtnStop"));
  EXPECT_FALSE(Shown("//LevelUI/BtnStop"));
  Step(0.9f);
  EXPECT_FALSE(Levels().enableMouse);  // still on its way back
  Step(0.2f);
  EXPECT_EQ(planet->localPosition, home);
  EXPECT_EQ(planet->localScale, (engine::Vector3{0.3f, 0.3f, 0.3f}));
  EXPECT_TRUE(Levels().enableMouse);
  EXPECT_TRUE(Shown("//LevelItem2"));
  EXPECT_TRUE(Shown("//LevelUI/TopBar/BtnBuZheng"));
  Step(2.0f);
  EXPECT_EQ(FightUI::Live(), nullptr);
  Swipe(-500);
  EXPECT_EQ(Levels().pageIndex, 2);
}

TEST_F(LevelSelectionTest, BackReturnsToTheMainScreen) {
  StartWith(0);
  ASSERT_TRUE(Tap("//LevelUI/TopBar/BtnBack"));
  Frames(1);
  EXPECT_EQ(LevelUI::Live(), nullptr);
  EXPECT_EQ(Find("//LevelUI"), nullptr);
  EXPECT_EQ(Music(), "BGM_Main");
  EXPECT_FALSE(SoundTool::isMuteMain);
}

}  // namespace
}  // namespace tankmerge::test
