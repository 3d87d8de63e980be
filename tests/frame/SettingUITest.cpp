// The settings window: the faces of the stored sound setting, the switch that mutes every listed
// audio source and stores the choice, the version line and closing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/SaveCode.h"
#include "economy/TotalGold.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/Keyboard.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "frame/Main.h"
#include "frame/NotifyUI.h"
#include "frame/PromptUI.h"
#include "frame/SettingUI.h"
#include "localisation/GameL.h"
#include "tests/economy/MainScreenFixture.h"

namespace tankmerge::test {
namespace {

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
      if (source && !source->mute) return false;
    }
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

// Whatever is on the clipboard, a code that is not a sound one of this game is refused with a
// notice that says what is wrong, asks nothing, and leaves every record and the data folder as
// they were.
TEST_F(SettingUITest, ABadSaveCodeIsRefusedWithItsNoticeAndChangesNothing) {
  CommonFunc::PutStoreInt("TotalGold", 4321);
  CommonFunc::PutStoreInt("LevelWinCount", 2);
  BootScreen();
  OpenSettings();
  ASSERT_TRUE(Tap("//BtnSaves"));
  const std::string code = SaveCode::OfStore();
  std::string altered = code;
  altered[code.size() / 2] = altered[code.size() / 2] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    std::string clipboard;
    const char* noticeKey;
  };
  const std::vector<Case> cases = {
      {"nothing", "", "T00039"},
      {"blank", " \n", "T00039"},
      {"another program's text", "https://example.test/not-a-code", "T00040"},
      {"cut short", code.substr(0, code.size() / 2), "T00041"},
      {"cut at the checksum", code.substr(0, code.size() - 3), "T00041"},
      {"one letter changed", altered, "T00043"},
      {"a newer version", "TMSAVE9" + code.substr(7), "T00042"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = SaveCode::OfStore();
    engine::Application::SetClipboardText(c.clipboard);
    ASSERT_TRUE(Tap("//BtnLoadCode"));
    Frames(2);
    ASSERT_NE(NotifyUI::Live(), nullptr);
    EXPECT_EQ(NotifyUI::Live()->contentTxt->text, GameL::Text(c.noticeKey));
    EXPECT_EQ(PromptUI::Live(), nullptr) << "nothing to ask about";
    EXPECT_EQ(SaveCode::OfStore(), before);
    EXPECT_FALSE(engine::Application::TakeSceneRebuildRequest());
  }
  EXPECT_EQ(Stored("LevelWinCount"), 2);
  for (const auto& f :
       std::filesystem::directory_iterator(engine::Application::PersistentDataPath())) {
    EXPECT_FALSE(f.path().filename().string().starts_with("records-before-")) << f.path();
  }
}

// A sound code asks first, with what it holds; the copy button puts exactly the store's code on
// the clipboard.
TEST_F(SettingUITest, TheCopiedCodeIsTheStoreAndLoadingItAsksWithWhatItHolds) {
  CommonFunc::PutStoreInt("TotalGold", 86420);
  CommonFunc::PutStoreInt("TankUnlockedLevel", 7);
  CommonFunc::PutStoreInt("LevelWinCount", 11);
  BootScreen();
  OpenSettings();
  EXPECT_FALSE(Find("//SettingUI/SavesPanel")->activeInHierarchy());
  ASSERT_TRUE(Tap("//BtnSaves"));
  EXPECT_TRUE(Find("//SettingUI/SavesPanel")->activeInHierarchy());
  ASSERT_TRUE(Tap("//BtnCopyCode"));
  const std::string copied = engine::Application::GetClipboardText();
  SaveCode::Records records;
  std::string error;
  ASSERT_TRUE(SaveCode::Read(copied, records, error)) << error;
  EXPECT_EQ(SaveCode::Summarize(records).highestTank, 7);
  EXPECT_EQ(NotifyUI::Live()->contentTxt->text, GameL::Text("T00037"));

  ASSERT_TRUE(Tap("//BtnLoadCode"));
  Frames(1);
  ASSERT_NE(PromptUI::Live(), nullptr);
  const std::string question = PromptUI::Live()->contentTxt->text;
  for (const char* shown : {"7", "11"}) EXPECT_NE(question.find(shown), std::string::npos);
  EXPECT_NE(question.find(std::to_string(SaveCode::Summarize(records).gold)), std::string::npos)
      << question;
  EXPECT_FALSE(engine::Application::TakeSceneRebuildRequest()) << "nothing before the answer";
  ASSERT_TRUE(Tap("//PromptUI/Panel/BtnCancel"));
  Frames(1);
  EXPECT_FALSE(engine::Application::TakeSceneRebuildRequest()) << "a cancel loads nothing";
  ASSERT_TRUE(Tap("//SavesPanel/Panel/BtnBack"));
  EXPECT_FALSE(Find("//SettingUI/SavesPanel")->activeInHierarchy());
  EXPECT_NE(SettingUI::instance.get(), nullptr) << "back to the settings";
}

}  // namespace
}  // namespace tankmerge::test
