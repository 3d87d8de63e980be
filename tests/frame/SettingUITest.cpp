// The settings window: the faces of the stored sound setting, the switch that mutes every listed
// audio source and stores the choice, the version line and closing.
#include <gtest/gtest.h>

#include <string>

#include "economy/TotalGold.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/Keyboard.h"
#include "engine/ui/Image.h"
#include "frame/Main.h"
#include "frame/SettingUI.h"
#include "tests/economy/MainScreenFixture.h"

namespace tankmerge::test {
namespace {

// Drives the settings window by taps on the booted main screen and compares three things that must
// agree: the face shown, the mute state of Main's audio sources and the stored MusicMute value.
// The screen has to be booted before the window is opened, and a stored setting has to be planted
// before the boot that applies it.
class SettingUITest : public MainScreenFixture {
 protected:
  void OpenSettings() {
    ASSERT_TRUE(Tap("//BtnSetting"));
    Frames(1);  // the window registers on its first frame
    ASSERT_NE(SettingUI::instance.get(), nullptr);
  }
  static bool FaceShown(const std::string& name) {
    engine::GameObject* face = Find("//SettingUI/Panel/SoundRow/" + name);
    return face && face->activeInHierarchy();
  }
  static bool AllMuted() {
    for (const auto& source : Main::instance->allAudio) {
      // Entries whose source is gone are skipped; one live unmuted source is enough for false.
      if (source && !source->mute) return false;
    }
    // An empty list counts as not muted, so a screen without sources cannot pass as silenced.
    return !Main::instance->allAudio.empty();
  }
};

TEST_F(SettingUITest, TheWindowShowsTheVersion) {
  BootScreen();
  OpenSettings();
  EXPECT_EQ(TextOf("//SettingUI/Panel/VersionTxt"), "Ver : " + engine::Application::Version());
}

// The window dims the screen around its panel as every other window does, and the dimmer takes
// the taps beside the panel: the hub above it and the shop below it do nothing while it is open.
TEST_F(SettingUITest, TapsBesideThePanelReachNothingBehindIt) {
  CommonFunc::PutStoreInt("TotalGold", 100000);
  BootScreen();
  OpenSettings();
  const int gold = TotalGold::totalGold();
  for (const char* behind : {"//BtnFuBen", "//BtnXunZhang", "//BtnInvest", "//ShopItem1"}) {
    SCOPED_TRACE(behind);
    ASSERT_TRUE(Tap(behind));
    Frames(2);
  }
  EXPECT_NE(SettingUI::instance.get(), nullptr);
  EXPECT_EQ(Find("//LevelUI"), nullptr);
  EXPECT_EQ(Find("//MedalUI"), nullptr);
  EXPECT_EQ(Find("//InvestUI"), nullptr);
  EXPECT_EQ(StoredStage(1), 0) << "nothing bought";
  EXPECT_GE(TotalGold::totalGold(), gold);
  engine::GameObject* dim = Find("//SettingUI/Dim");
  ASSERT_NE(dim, nullptr);
  EXPECT_GT(dim->GetComponent<engine::Image>()->color.a, 0.5f);
}

TEST_F(SettingUITest, WithSoundStoredOffTheWindowShowsTheSoundOffFace) {
  CommonFunc::PutStoreInt("MusicMute", 1);
  BootScreen();
  // Checked before the window opens, so the muting is known to come from the start and not from
  // the window.
  ASSERT_TRUE(AllMuted());
  OpenSettings();
  EXPECT_FALSE(FaceShown("SoundOn"));
  EXPECT_TRUE(FaceShown("SoundOff"));
  EXPECT_TRUE(AllMuted());
  EXPECT_EQ(Stored("MusicMute"), 1);
}

TEST_F(SettingUITest, TheSwitchMutesAndStoresAndTheNextOpeningShowsIt) {
  BootScreen();
  OpenSettings();
  ASSERT_TRUE(FaceShown("SoundOn"));
  ASSERT_FALSE(AllMuted());

  ASSERT_TRUE(Tap("//SoundOn"));
  EXPECT_TRUE(AllMuted());
  EXPECT_EQ(Stored("MusicMute"), 1);
  EXPECT_TRUE(FaceShown("SoundOff"));

  ASSERT_TRUE(Tap("//BtnClose"));
  Frames(1);
  EXPECT_EQ(Find("//SettingUI"), nullptr);
  EXPECT_EQ(SettingUI::instance.get(), nullptr);
  Step(0.5f);

  OpenSettings();
  EXPECT_TRUE(FaceShown("SoundOff"));
  // The face on show is also the button, so tapping SoundOff turns the sound back on.
  ASSERT_TRUE(Tap("//SoundOff"));
  EXPECT_FALSE(AllMuted());
  EXPECT_EQ(Stored("MusicMute"), 0);
  EXPECT_TRUE(FaceShown("SoundOn"));
}

TEST_F(SettingUITest, TheStoredChoiceIsWhatTheNextStartApplies) {
  BootScreen();
  OpenSettings();
  ASSERT_TRUE(Tap("//SoundOn"));
  ASSERT_NE(Restart(), nullptr);
  Frames(1);
  EXPECT_TRUE(AllMuted());
}

TEST_F(SettingUITest, TheMKeyIsTheSameSwitchWithTheWindowClosedOrOpen) {
  BootScreen();
  HoldKey(engine::KeyCode::M, 0.5f);  // held for many frames: one press, one change
  EXPECT_TRUE(AllMuted());
  EXPECT_EQ(Stored("MusicMute"), 1);

  OpenSettings();
  EXPECT_TRUE(FaceShown("SoundOff"));
  HoldKey(engine::KeyCode::M, 0.1f);
  EXPECT_FALSE(AllMuted());
  EXPECT_EQ(Stored("MusicMute"), 0);
  EXPECT_TRUE(FaceShown("SoundOn")) << "the open window's faces follow the key";
  EXPECT_FALSE(FaceShown("SoundOff"));
}

}  // namespace
}  // namespace tankmerge::test
