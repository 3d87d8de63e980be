// The medal popup and the medal wall, through the booted main scene and the real templates: how
// popups stack and are reused, their close guard, the wall's locks read at opening and the
// description panel held open by a press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "frame/GameData.h"
#include "frame/MyLoad.h"
#include "frame/SoundTool.h"
#include "progression/MedalData.h"
#include "progression/MedalReachUI.h"
#include "progression/MedalUI.h"
#include "tests/battle/FightFixture.h"
#include "tests/economy/MainScreenFixture.h"

namespace tankmerge::test {
namespace {

class MedalWindowsTest : public MainScreenFixture {
 protected:
  // The live popups, bottom first.
  static std::vector<MedalReachUI*> Popups() {
    std::vector<MedalReachUI*> popups;
    engine::Scene::Current().ForEach([&popups](engine::GameObject& o) {
      if (auto* p = o.GetComponent<MedalReachUI>(); p && !o.IsDestroyPending()) popups.push_back(p);
    });
    return popups;
  }
  static std::string NameOn(const MedalReachUI* popup) {
    return popup && popup->descNameTxt ? popup->descNameTxt->text : "<none>";
  }
  void OpenWall() {
    ASSERT_TRUE(Tap("//BtnXunZhang"));
    Frames(1);
    ASSERT_NE(MedalUI::instance.get(), nullptr);
  }
  static bool Shown(const std::string& path) {
    engine::GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
};

TEST_F(MedalWindowsTest, ARuleCalledAgainShowsNoSecondPopup) {
  BootScreen();
  MedalData::CheckMedal4(10);
  Frames(2);
  MedalData::CheckMedal4(10);
  Frames(2);
  ASSERT_EQ(Popups().size(), 1u);
  EXPECT_EQ(NameOn(Popups()[0]), MedalData::GetName(4));
  EXPECT_EQ(SoundCount("medal_rech"), 1);
}

TEST_F(MedalWindowsTest, MedalsOfOneActionStackInCheckOrderAndCloseOneByOne) {
  BootScreen();
  MedalData::CheckMedal8(90);
  MedalData::CheckMedal1(3);
  MedalData::CheckMedal4(10);
  Frames(1);
  std::vector<MedalReachUI*> popups = Popups();
  ASSERT_EQ(popups.size(), 3u);
  EXPECT_EQ(NameOn(popups[0]), MedalData::GetName(8));
  EXPECT_EQ(NameOn(popups[1]), MedalData::GetName(1));
  EXPECT_EQ(NameOn(popups[2]), MedalData::GetName(4));
  // The last one made is on top and is the one later medals reuse.
  EXPECT_EQ(MedalReachUI::instance.get(), popups[2]);
  EXPECT_EQ(SoundCount("medal_rech"), 3);

  Step(4.1f);
  ASSERT_TRUE(Tap("//MedalReachUI/Bg"));
  ASSERT_EQ(Popups().size(), 2u);
  EXPECT_EQ(NameOn(Popups()[1]), MedalData::GetName(1));
  ASSERT_TRUE(Tap("//MedalReachUI/Bg"));
  ASSERT_TRUE(Tap("//MedalReachUI/Bg"));
  EXPECT_TRUE(Popups().empty());
}

TEST_F(MedalWindowsTest, ALaterMedalReusesTheOpenPopupWithoutRestartingItsClock) {
  BootScreen();
  MedalData::CheckMedal4(10);
  Frames(1);
  MedalReachUI* popup = MedalReachUI::instance.get();
  ASSERT_NE(popup, nullptr);
  const float firstRun = popup->ti;
  Step(4.0f);  // the entrance has played: the medal shows
  ASSERT_TRUE(Shown("//MedalReachUI/Center"));

  MedalData::CheckMedal8(90);
  Frames(1);
  ASSERT_EQ(Popups().size(), 1u);
  EXPECT_EQ(NameOn(popup), MedalData::GetName(8));
  EXPECT_EQ(popup->medalIconImg->sprite, MyLoad::LoadSprite("Medal/8"));
  EXPECT_EQ(popup->ti, firstRun);
  EXPECT_EQ(SoundCount("medal_rech"), 1);
  // The entrance plays again: the medal is hidden until the streak has flown.
  EXPECT_FALSE(Shown("//MedalReachUI/Center"));
  Step(4.0f);
  EXPECT_TRUE(Shown("//MedalReachUI/Center"));

  // The spin stopped 2.5 s after the first run and does not start again.
  const float turned = popup->huaList[0]->localEulerAngles.z;
  Step(1.0f);
  EXPECT_EQ(popup->huaList[0]->localEulerAngles.z, turned);
  EXPECT_NEAR(turned, 25 * 5.0f, 5.01f);
  // The guard counts from the first run: closing works now, 8 s after it.
  ASSERT_TRUE(Tap("//MedalReachUI/Bg"));
  EXPECT_TRUE(Popups().empty());
}

TEST_F(MedalWindowsTest, AClickWithinFourSecondsLeavesThePopupOpen) {
  BootScreen();
  MedalData::CheckMedal4(10);
  Frames(1);
  Step(3.8f);
  ASSERT_TRUE(Tap("//MedalReachUI/Bg"));
  EXPECT_EQ(Popups().size(), 1u);
  Step(0.2f);
  ASSERT_TRUE(Tap("//MedalReachUI/Bg"));
  EXPECT_TRUE(Popups().empty());
  EXPECT_EQ(MedalReachUI::instance.get(), nullptr);
}

TEST_F(MedalWindowsTest, TheTitleStarsCycleOnePlaceEveryHalfSecond) {
  BootScreen();
  MedalData::CheckMedal4(10);
  Frames(2);  // the first run cycles once at once
  MedalReachUI* popup = MedalReachUI::instance.get();
  ASSERT_NE(popup, nullptr);
  auto pictures = [popup] {
    std::vector<std::shared_ptr<engine::Sprite>> p;
    for (const auto& image : popup->titleHua) p.push_back(image->sprite);
    return p;
  };
  const auto before = pictures();
  ASSERT_EQ(before.size(), 3u);
  Step(0.52f);
  EXPECT_EQ(pictures(), (std::vector{before[1], before[2], before[0]}));
}

TEST_F(MedalWindowsTest, InvestedTotalMedalsShowNoPopupButAreLitOnTheWall) {
  BootScreen();
  GameData::SetInvestTotalGold(100000000);
  Frames(2);
  EXPECT_TRUE(Popups().empty());
  OpenWall();
  for (int medal : {3, 7}) {
    const std::string entry = "//Medal" + std::to_string(medal);
    EXPECT_FALSE(Shown(entry + "/Lock")) << medal;
    EXPECT_TRUE(Shown(entry + "/Glow")) << medal;
    EXPECT_EQ(Find(entry + "/Icon")->GetComponent<engine::Image>()->color,
              (engine::Color{1, 1, 1, 1}));
  }
  EXPECT_TRUE(Shown("//Medal1/Lock"));
  EXPECT_FALSE(Shown("//Medal1/Glow"));
}

TEST_F(MedalWindowsTest, AMedalReachedWhileTheWallIsOpenShowsAtItsNextOpening) {
  BootScreen();
  OpenWall();
  EXPECT_TRUE(SoundTool::isMuteMain);
  MedalData::CheckMedal4(10);
  Frames(1);
  EXPECT_EQ(Popups().size(), 1u);
  EXPECT_TRUE(Shown("//Medal4/Lock"));
  Step(4.1f);
  ASSERT_TRUE(Tap("//MedalReachUI/Bg"));
  ASSERT_TRUE(Tap("//MedalUI/BtnBack"));
  EXPECT_FALSE(SoundTool::isMuteMain);
  OpenWall();
  EXPECT_FALSE(Shown("//Medal4/Lock"));
}

TEST_F(MedalWindowsTest, HoldingAnIconSlidesInItsDescriptionOnce) {
  BootScreen();
  OpenWall();
  MedalUI* wall = MedalUI::instance.get();
  Pointer(Type::Down, ScreenPointOf("//Medal5/Icon"));
  Step(0.3f);
  EXPECT_TRUE(wall->isShowDesc);
  EXPECT_EQ(TextOf("//MedalUI/DescRoot/Name"), MedalData::GetName(5));
  EXPECT_EQ(TextOf("//MedalUI/DescRoot/Desc"), MedalData::GetDesc(5));
  EXPECT_NEAR(wall->descRoot->localPosition.x, 0, 0.01f);
  // A second press while it shows changes nothing.
  wall->ShowDesc(9);
  EXPECT_EQ(TextOf("//MedalUI/DescRoot/Name"), MedalData::GetName(5));

  Release(ScreenPointOf("//Medal5/Icon"));
  Step(0.3f);
  EXPECT_FALSE(wall->isShowDesc);
  EXPECT_NEAR(wall->descRoot->position().x, MedalUI::HiddenDescX, 0.01f);
}

class MedalsOfABattleTest : public FightFixture {};

TEST_F(MedalsOfABattleTest, AQuickThreeStarWinAnnouncesItsMedalsInCheckOrder) {
  PutFormation({{1, 10}, {3, 10}});
  OpenFight(1);
  Step(12.0f);  // two top tanks against the first level: a win within the minute
  ASSERT_TRUE(GameData::GetMedalFinish(8));
  ASSERT_TRUE(GameData::GetMedalFinish(1));
  std::vector<std::string> names;
  engine::Scene::Current().ForEach([&names](engine::GameObject& o) {
    if (auto* p = o.GetComponent<MedalReachUI>()) names.push_back(p->descNameTxt->text);
  });
  // The best time is stored before the stars: the fast win's medal lies under the three stars'.
  EXPECT_EQ(names, (std::vector{MedalData::GetName(8), MedalData::GetName(1)}));
}

}  // namespace
}  // namespace tankmerge::test
