// The hub bar above the board: the turning globe, the auction's notice, and the taps it ignores
// while a board tank is dragged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "economy/TankUI.h"
#include "engine/core/Scene.h"
#include "frame/InfoUI.h"

#include "frame/Hooks.h"
#include "frame/SettingUI.h"
#include "tests/economy/MainScreenFixture.h"

namespace tankmerge::test {
namespace {

class InfoUITest : public MainScreenFixture {
 protected:
  static int SettingWindows() {
    int count = 0;
    engine::Scene::Current().ForEach([&count](engine::GameObject& o) {
      if (o.GetComponent<SettingUI>()) ++count;
    });
    return count;
  }
  // Holds a board tank in the middle of a drag.
  static void StartDraggingATank() {
    PressAndMove(ScreenPointOf("//TankStage1"), ScreenPointOf("//TankStage5"));
    ASSERT_TRUE(TankUI::instance->isDrag);
  }
  // A tap with a second finger while the first one drags.
  static void TapWithSecondFinger(const std::string& path) {
    engine::Vector2 at = ScreenPointOf(path);
    Pointer(Type::Down, at, 1);
    Frames(1);
    Pointer(Type::Up, at, 1);
    Frames(1);
  }
};

TEST_F(InfoUITest, TheGlobeTurnsClockwiseTenDegreesASecond) {
  BootScreen();
  engine::Transform* globe = Find("//BtnFuBen/FuBenQiu")->transform();
  const float start = globe->localEulerAngles.z;
  Step(1.0f);
  EXPECT_NEAR(globe->localEulerAngles.z - start, -10.0f, 1.01f);
  Step(40.0f);  // and keeps turning, a whole turn and more
  EXPECT_NEAR(std::fmod(globe->localEulerAngles.z - start - 360.0f, 360.0f), -50.0f, 1.01f);
  EXPECT_GT(globe->localEulerAngles.z, -360.0f);
}

TEST_F(InfoUITest, TheAuctionSaysItIsNotOpenEachTime) {
  BootScreen();
  ASSERT_TRUE(Tap("//BtnJingPai"));
  Step(1.5f);
  ASSERT_TRUE(Tap("//BtnJingPai"));
  EXPECT_EQ(Journal("notice"),
            (std::vector<std::string>{"功能尚未开放,敬请期待!", "功能尚未开放,敬请期待!"}));
}

TEST_F(InfoUITest, WhileATankIsDraggedOnlyTheSettingsStillOpen) {
  PutBoard({{1, 3}});
  BootScreen();
  StartDraggingATank();
  TapWithSecondFinger("//BtnJingPai");
  EXPECT_TRUE(Journal("notice").empty());
  TapWithSecondFinger("//BtnSetting");
  Frames(1);
  EXPECT_EQ(SettingWindows(), 1);
  Release(ScreenPointOf("//TankStage5"));
  EXPECT_FALSE(TankUI::instance->isDrag);

  ASSERT_TRUE(Tap("//BtnClose"));
  ASSERT_TRUE(Tap("//BtnJingPai"));
  EXPECT_EQ(Journal("notice").size(), 1u);
}

// The four window buttons open what their window registered, and wait during a board drag.
TEST_F(InfoUITest, WindowButtonsOpenTheRegisteredWindowsExceptDuringADrag) {
  std::vector<std::string> opened;
  const std::pair<Hooks::Kind, const char*> buttons[] = {{Hooks::Kind::OpenBuZheng, "BtnBuZheng"},
                                                         {Hooks::Kind::OpenFuBen, "BtnFuBen"},
                                                         {Hooks::Kind::OpenXunZhang, "BtnXunZhang"},
                                                         {Hooks::Kind::OpenMoreGold, "BtnInvest"}};
  // Stand-ins for the four windows; the real openers come back afterwards (also when an
  // assertion ends the test early), since the tests after this one open the real windows.
  struct StandIns {
    std::vector<std::pair<Hooks::Kind, std::function<void()>>> real;
    ~StandIns() {
      for (auto& [kind, open] : real) Hooks::Replace(kind, std::move(open));
    }
  } standIns;
  for (const auto& [kind, name] : buttons) {
    standIns.real.emplace_back(kind, Hooks::Replace(kind, [&opened, name = std::string(name)] {
                                 opened.push_back(name);
                               }));
  }
  PutBoard({{1, 3}});
  BootScreen();
  for (const auto& [kind, name] : buttons) ASSERT_TRUE(Tap(std::string("//") + name));
  EXPECT_EQ(opened,
            (std::vector<std::string>{"BtnBuZheng", "BtnFuBen", "BtnXunZhang", "BtnInvest"}));

  opened.clear();
  StartDraggingATank();
  for (const auto& [kind, name] : buttons) TapWithSecondFinger(std::string("//") + name);
  Release(ScreenPointOf("//TankStage5"));
  EXPECT_TRUE(opened.empty());
}

TEST_F(InfoUITest, PressingSettingsTwiceShowsTheSameWindow) {
  BootScreen();
  ASSERT_TRUE(Tap("//BtnSetting"));
  Frames(1);
  ASSERT_EQ(SettingWindows(), 1);
  SettingUI* first = SettingUI::instance.get();
  ASSERT_NE(first, nullptr);
  // The first press's window covers the hub; the hub's handler is what a second press runs.
  InfoUI::instance->OnBtnSettingClick();
  Frames(1);
  EXPECT_EQ(SettingWindows(), 1);
  EXPECT_EQ(SettingUI::instance.get(), first);
  EXPECT_TRUE(first->isShowing);
}

}  // namespace
}  // namespace tankmerge::test
