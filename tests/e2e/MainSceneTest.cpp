// The game's main scene under the real executable: it starts, a held back key asks once whether
// to quit, confirming quits cleanly and cancelling plays on.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/GamePlay.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using e2e::PlayResult;

// Run already passes ChineseSimplified as the system language and no option here overrides it,
// which is why the prompts below are compared with Chinese text.
class MainScene : public e2e::GamePlay {
 protected:
  // The default scene, headless, with no --scene: what the play command starts.
  PlayResult Play(const std::string& script) { return Run(script, "--headless"); }
};

TEST_F(MainScene, StartsOnTheMainScreenWithItsLayers) {
  auto r = Play("frames 2\ndump tree Main/GameUI\ndump events\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // Stops the test here, since the indexing below would read past the end if a dump were missing.
  ASSERT_EQ(r.dumps.size(), 2u);
  std::vector<std::string> names;
  for (const auto& child : r.dumps[0]["children"]) names.push_back(child["name"]);
  for (const char* root : {"Background", "LocalLayer", "LocalLayer1", "UILayer", "UIEffectRoot",
                           "NewBieLayer", "NotifyLayer"}) {
    // The search accepts the layers in any order and ignores extra children; only a missing one
    // fails.
    EXPECT_NE(std::find(names.begin(), names.end(), root), names.end()) << root;
  }
  // Unlike the search above, this fixes a position: the first child must carry the background
  // picture.
  EXPECT_EQ(r.dumps[0]["children"][0]["picture"], "Textures/Main/Background");
  EXPECT_TRUE(Warnings(r.dumps[1]).empty()) << r.dumps[1].dump();
}

TEST_F(MainScene, AHeldEscapeShowsOneQuitPromptAndConfirmQuits) {
  // The events are dumped before the tap, because nothing after the confirm gets written.
  auto r = Play(
      "frames 1\n"
      "key escape 2\n"
      "dump events\n"
      "tap //BtnConfirm\n"
      "frames 5\n"
      "dump tree //Main\n");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 1u) << "the run ends at the confirm, before the last dump";
  EXPECT_EQ(Of(r.dumps[0], "prompt"), std::vector<std::string>{"是否立即退出游戏?"});
}

TEST_F(MainScene, CancellingTheQuitPromptPlaysOn) {
  // Backspace raises the prompt here and escape raises it again later, so both keys are covered.
  auto r = Play(
      "key backspace 1\n"
      "tap //BtnCancel\n"
      "frames 30\n"
      "dump tree Main/GameUI/NotifyLayer\n"
      "key escape 1\n"
      "dump events\n");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_TRUE(r.dumps[0]["children"].empty()) << "the prompt is gone";
  // Events add up over the run, so two entries mean one prompt per key press, the second after the
  // cancel.
  EXPECT_EQ(Of(r.dumps[1], "prompt"),
            (std::vector<std::string>{"是否立即退出游戏?", "是否立即退出游戏?"}));
}

}  // namespace
