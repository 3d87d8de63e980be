// The bootstrap on the main scene: the language at creation, the sound setting at the first
// frame, the quit check and the test watermark; and the scene's own shape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/LocalizeType.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Gui.h"
#include "engine/platform/Application.h"
#include "engine/platform/Journal.h"
#include "engine/platform/Screen.h"
#include "engine/render/Fonts.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "frame/GameData.h"
#include "frame/Main.h"
#include "frame/PromptUI.h"
#include "frame/ResourceRoot.h"
#include "tests/support/GameFixture.h"
#include "tests/support/LanguageChoiceCases.h"

namespace tankmerge::test {
namespace {

using Texts = std::vector<std::string>;
constexpr const char* kQuitQuestion = "是否立即退出游戏?";

// Adds nothing to the shared fixture and boots nothing on its own: the tests choose when to call
// Boot, because some must store a setting or reset the runtime before the scene is created.
class Bootstrap : public GameFixture {};

TEST_F(Bootstrap, TheMainSceneHasItsLayersCameraAndMusicWiredUp) {
  engine::GameObject* main = Boot();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->name, "Main");
  EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
  ASSERT_TRUE(ResourceRoot::instance) << "the holder registers when it is created";
  for (const char* root :
       {"LocalLayer", "LocalLayer1", "UILayer", "NotifyLayer", "UIEffectRoot", "NewBieLayer"}) {
    EXPECT_NE(Find(std::string("Main/GameUI/") + root), nullptr) << root;
  }
  // Notices and prompts cover the windows: later siblings are drawn over earlier ones.
  EXPECT_GT(Find("Main/GameUI/NotifyLayer")->GetSiblingIndex(),
            Find("Main/GameUI/UILayer")->GetSiblingIndex());
  // Sibling order decides what covers what, so the background needs a lower index than UILayer or
  // it would be drawn over the windows.
  auto* background = Find("Main/GameUI/Background")->GetComponent<engine::Image>();
  ASSERT_NE(background, nullptr);
  ASSERT_NE(background->sprite, nullptr);
  EXPECT_EQ(background->sprite->assetPath, "Textures/Main/Background");
  EXPECT_LT(Find("Main/GameUI/Background")->GetSiblingIndex(),
            Find("Main/GameUI/UILayer")->GetSiblingIndex());

  // The two singletons register at different moments: ResourceRoot during creation, Main on the
  // first frame. Anything that reads Main::instance must therefore run a frame after Boot, as the
  // tests below do.
  EXPECT_FALSE(Main::instance) << "the bootstrap registers on its first frame";
  Frames(1);
  ASSERT_TRUE(Main::instance);
  EXPECT_EQ(Main::instance->UICamera.get(), engine::Camera::FirstEnabled());
  auto* music = Find("Main/MusicManager")->GetComponent<engine::AudioSource>();
  ASSERT_NE(music, nullptr);
  // Exactly one source is listed, and the sound test further down relies on that source being at
  // index 0.
  ASSERT_EQ(Main::instance->allAudio.size(), 1u);
  EXPECT_EQ(Main::instance->allAudio[0].get(), music) << "the sound setting mutes the music";
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(music->loop);
  ASSERT_NE(music->clip, nullptr);
  EXPECT_EQ(music->clip->name, "BGM_Main");
}

TEST_F(Bootstrap, TheLanguageIsFixedWhenTheSceneIsCreated) {
  for (const LanguageChoice& c : LanguageChoiceCases()) {
    SCOPED_TRACE(c.system + ", stored " + std::to_string(c.stored));
    // Each case starts from an empty runtime and an empty store, so neither the scene nor the
    // language number of the case before can decide this one.
    engine::Runtime::Reset();
    engine::KeyValueStore::DeleteAll();
    // A stored value of 0 stands for no choice made: the key is left out, and the last check of
    // the loop then expects GetInt to give 0 for it.
    if (c.stored) engine::KeyValueStore::SetInt("LocalLanguage", c.stored);
    engine::Application::SetSystemLanguageOverride(c.system);
    // languageType is static and outlives a reset, so it is first set to a value that differs from
    // the expected one. If English is expected it starts as Simplified, otherwise as English; a
    // Boot that never set it would fail the check below.
    LocalizeType::languageType =
        c.expected == LanguageType::English ? LanguageType::Simplified : LanguageType::English;
    ASSERT_NE(Boot(), nullptr);
    // This has to stay before Frames(1), as it shows that creation alone sets the language.
    EXPECT_EQ(LocalizeType::languageType, c.expected) << "set before any first frame";
    Frames(1);
    EXPECT_EQ(engine::KeyValueStore::GetInt("LocalLanguage"), c.stored) << "nothing is stored";
  }
}

TEST_F(Bootstrap, TheStoredSoundSettingMutesTheListedSourcesAndTheButtonOnlyFlipsThisRun) {
  // The setting must be stored before the first frame runs, since that is when it is applied to
  // the listed sources.
  GameData::SetMusicMute(true);
  ASSERT_NE(Boot(), nullptr);
  Frames(1);
  auto& music = *Main::instance->allAudio.at(0);
  EXPECT_TRUE(music.mute);

  Main::instance->OnBtnMute();  // the button starts off: the first press mutes again
  EXPECT_TRUE(music.mute);
  // The button keeps a state of its own that does not start from the stored setting. With a stored
  // mute the source goes muted, muted after the first press, unmuted after the second, while the
  // store still says muted.
  Main::instance->OnBtnMute();
  EXPECT_FALSE(music.mute);
  EXPECT_TRUE(GameData::IsMusicMute()) << "the button stores nothing";

  GameData::SetMusicMute(false);
  ASSERT_NE(Restart(), nullptr);
  Frames(1);
  // The source is looked up through Main::instance again, not through the reference taken before
  // the restart.
  EXPECT_FALSE(Main::instance->allAudio.at(0)->mute);
}

// Boots the scene, lets the bootstrap register on one frame and then empties the journal, so the
// prompts found there are the ones a test caused itself.
class QuitCheck : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NE(Boot(), nullptr);
    Frames(1);
    engine::Journal::Clear();
  }
  // Counts all children of NotifyLayer, whatever they are, so a test that also showed a notice
  // could not use it as a count of prompts.
  static int Prompts() { return static_cast<int>(Find("Main/GameUI/NotifyLayer")->childCount()); }
};

TEST_F(QuitCheck, AHeldKeyShowsExactlyOneQuitPrompt) {
  for (engine::KeyCode key : {engine::KeyCode::Escape, engine::KeyCode::Backspace}) {
    SCOPED_TRACE(static_cast<int>(key));
    engine::Journal::Clear();
    // The key stays down over many frames. A check that asked again on each of them would leave
    // several entries in the journal, not one.
    HoldKey(key, 3);
    EXPECT_EQ(Journal("prompt"), (Texts{kQuitQuestion}));
    EXPECT_EQ(Prompts(), 1);
    EXPECT_EQ(PromptUI::Live()->contentTxt->text, kQuitQuestion);
    EXPECT_FALSE(engine::Application::QuitRequested());
    // The prompt has to be closed before the next key is tried, because an open prompt blocks the
    // quit check.
    ASSERT_TRUE(Tap("//BtnCancel"));
  }
}

TEST_F(QuitCheck, AnyOtherOpenPromptBlocksIt) {
  int enlisted = 0;
  // Opened directly with a callback that counts, so the test can tell whether the key press
  // replaced the question or its callback.
  PromptUI::Show("确定将雇佣中坦克召回服役?", [&] { ++enlisted; }, {});
  HoldKey(engine::KeyCode::Escape, 1);
  EXPECT_EQ(Journal("prompt"), (Texts{"确定将雇佣中坦克召回服役?"}));
  EXPECT_EQ(PromptUI::Live()->contentTxt->text, "确定将雇佣中坦克召回服役?");
  ASSERT_TRUE(Tap("//BtnConfirm"));
  EXPECT_EQ(enlisted, 1) << "the open prompt kept its own callback";
  EXPECT_FALSE(engine::Application::QuitRequested());
}

TEST_F(QuitCheck, CancelLeavesTheGameRunningAndTheKeyAsksAgainConfirmQuits) {
  HoldKey(engine::KeyCode::Escape, 0.5f);
  ASSERT_TRUE(Tap("//BtnCancel"));
  Step(1);
  EXPECT_FALSE(engine::Application::QuitRequested());
  EXPECT_EQ(Prompts(), 0);

  HoldKey(engine::KeyCode::Backspace, 0.5f);
  // The journal is not cleared between the two presses, so both questions are listed: the
  // cancelled one and the new one.
  EXPECT_EQ(Journal("prompt"), (Texts{kQuitQuestion, kQuitQuestion}));
  ASSERT_TRUE(Tap("//BtnConfirm"));
  EXPECT_TRUE(engine::Application::QuitRequested());
}

TEST_F(QuitCheck, NoKeyNoPrompt) {
  Step(2);
  EXPECT_TRUE(Journal("prompt").empty());
  EXPECT_EQ(Prompts(), 0);
}

// The watermark is placed on the canvas (the GUI's screen), not on the window: at any window
// shape it keeps its corner of the canvas, and its text stays whole inside it in each language.
TEST_F(Bootstrap, TheWatermarkSitsWholeInTheCanvasCornerInEveryLanguage) {
  // The checks below compare label positions with the size CalcSize gives, so the text measure is
  // installed before anything is laid out.
  engine::Fonts::InstallTextMeasure();
  struct Case {
    int stored;
    const char* text;
  } languages[] = {{1, "Tap测试版"}, {2, "Tap測試版"}, {3, "Tap test build"}};
  for (const auto& language : languages) {
    engine::Runtime::Reset();
    engine::KeyValueStore::SetInt("LocalLanguage", language.stored);
    ASSERT_NE(Boot(), nullptr);
    Frames(1);
    // The first two sizes have the canvas's own 9:16 shape, the third is wider and the last is
    // narrower. The expected numbers stay in units of the 1080 by 1920 canvas for all four.
    for (auto [width, height] : {std::pair{1080, 1920}, {540, 960}, {1920, 1080}, {500, 1200}}) {
      SCOPED_TRACE(std::string(language.text) + " at " + std::to_string(width) + "x" +
                   std::to_string(height));
      engine::Screen::SetSize(width, height);
      Frames(1);
      const engine::GuiLabel* mark = nullptr;
      for (const auto& label : engine::Gui::Labels()) {
        // The label is found by its exact text, so a watermark in the wrong language leaves the
        // pointer null and fails the assertion below.
        if (label.text == language.text) mark = &label;
      }
      ASSERT_NE(mark, nullptr);
      const engine::Vector2 text = engine::Gui::CalcSize(mark->text, mark->style);
      ASSERT_GT(text.x, 0);
      EXPECT_LE(mark->rect.x + text.x, 1080.0f) << "no clipping at the right edge";
      EXPECT_LE(mark->rect.y + text.y, 1920.0f) << "nor at the bottom";
      EXPECT_GE(mark->rect.width, text.x) << "on one line";
      // Near the bottom-right corner: where a short text fits, exactly where it was described.
      EXPECT_LE(mark->rect.x, 1080.0f - 160);
      // The left edge may lie between 780 and 920. A text up to 160 wide fits at 920; one that is
      // 220 wide has to start at 860 or further left to end inside 1080.
      EXPECT_GE(mark->rect.x, 1080.0f - 300);
      EXPECT_GE(mark->rect.y, 1920.0f - 60);
      if (language.stored == 1) {
        EXPECT_EQ(mark->rect.x, 1080.0f - 160);
      }
      EXPECT_EQ(mark->style.fontSize, 30);
      EXPECT_TRUE(mark->style.italic);
      for (int border : {mark->style.borderLeft, mark->style.borderRight, mark->style.borderTop,
                         mark->style.borderBottom}) {
        EXPECT_EQ(border, 10);
      }
      EXPECT_EQ(mark->style.textColor, (engine::Color{1, 1, 1, 1}));
    }
  }
}

}  // namespace
}  // namespace tankmerge::test
