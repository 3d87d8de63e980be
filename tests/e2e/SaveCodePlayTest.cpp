// The saves panel of the settings, played through the real program: a save code copied, the
// progress changed, the code loaded back; a start over that keeps the progress before it in a
// file, which the command line loads back.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/GamePlay.h"

using nlohmann::json;

namespace {

class SaveCodePlay : public e2e::GamePlay {
 protected:
  e2e::PlayResult Play(const std::string& script) {
    return Run(script, "--headless --scene Prefabs/Main");
  }
  // The files of the data folder whose names start with `prefix`.
  std::vector<std::filesystem::path> Kept(const std::string& prefix) const {
    std::vector<std::filesystem::path> found;
    for (const auto& f : std::filesystem::directory_iterator(dir_ / "data")) {
      if (f.path().filename().string().starts_with(prefix)) found.push_back(f.path());
    }
    return found;
  }
  // Loads the one kept file of that prefix with --import-records; the store it leaves.
  json ImportKept(const std::string& prefix) {
    const auto kept = Kept(prefix);
    EXPECT_EQ(kept.size(), 1u);
    if (kept.size() != 1) return json();
    const std::string command = std::string(TANKMERGE_EXE) + " --data-dir '" +
                                (dir_ / "data").string() + "' --import-records '" +
                                kept[0].string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    const e2e::PlayResult back = Play("dump store\n");
    EXPECT_EQ(back.dumps.size(), 1u) << back.errors;
    return back.dumps.empty() ? json() : back.dumps[0];
  }
  static constexpr const char* OpenSaves =
      "tap //HubBar/BtnSetting\n"
      "frames 2\n"
      "tap //BtnSaves\n"
      "frames 2\n";
  static constexpr const char* Progress =
      "set TotalGold 86420\n"
      "set stage1 4\n"
      "set TankUnlockedLevel 5\n"
      "set LevelWinCount 3\n"
      "set LevelStar1 2\n"
      "set MusicMute 1\n"
      "set LocalLanguage 3\n"
      "restart\n"
      "frames 2\n";
};

TEST_F(SaveCodePlay, ACopiedCodeLoadsTheProgressBackAfterThePrompt) {
  const e2e::PlayResult r = Play(std::string(Progress) + OpenSaves +
                                 "dump store\n"
                                 "tap //BtnCopyCode\n"
                                 "frames 2\n"
                                 // Play goes on: the progress changes after the copy.
                                 "set TotalGold 12\n"
                                 "set stage1 0\n"
                                 "set stage2 7\n"
                                 "set LevelWinCount 9\n"
                                 "restart\n"
                                 "frames 2\n" +
                                 OpenSaves +
                                 "tap //BtnLoadCode\n"
                                 "frames 2\n"
                                 // A cancel changes nothing.
                                 "tap //PromptUI/Panel/BtnCancel\n"
                                 "frames 2\n"
                                 "dump store\n"
                                 "tap //BtnLoadCode\n"
                                 "frames 2\n"
                                 "tap //PromptUI/Panel/BtnConfirm\n"
                                 "frames 3\n"
                                 "dump store\n"
                                 "dump tree //GoldPanel/NumTxt\n"
                                 "dump events\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 5u) << r.errors;
  const json& copied = r.dumps[0];
  const json& cancelled = r.dumps[1];
  const json& loaded = r.dumps[2];
  EXPECT_LT(cancelled["TotalGold"].get<int>(), 1000);
  EXPECT_EQ(cancelled["LevelWinCount"], 9);
  EXPECT_EQ(cancelled["stage2"], 7);
  // The copied progress is back, and what came after it is gone.
  for (const char* key : {"stage1", "TankUnlockedLevel", "LevelWinCount", "LevelStar1", "MusicMute",
                          "LocalLanguage"}) {
    EXPECT_EQ(loaded[key], copied[key]) << key;
  }
  EXPECT_FALSE(loaded.contains("stage2"));
  const int gold = loaded["TotalGold"];
  EXPECT_GE(gold, 86420);
  EXPECT_LT(gold, 86420 + 1000) << "only the beats since the load";
  // The new scene shows it at once: the purse reads the loaded gold.
  EXPECT_NE(r.dumps[3].dump().find("864"), std::string::npos) << r.dumps[3].dump();

  const std::vector<std::string> prompts = Of(r.dumps[4], "prompt");
  ASSERT_EQ(prompts.size(), 2u);
  // The prompt tells what the code holds, in the stored language (English).
  EXPECT_NE(prompts[0].find("Gold 864"), std::string::npos) << prompts[0];
  EXPECT_NE(prompts[0].find("tank level 5"), std::string::npos) << prompts[0];
  EXPECT_NE(prompts[0].find("wins 3"), std::string::npos) << prompts[0];
  EXPECT_EQ(Of(r.dumps[4], "notice").at(0), "Save code copied to the clipboard");
  EXPECT_TRUE(Warnings(r.dumps[4]).empty());

  // The progress the load replaced is kept, and loads back from the command line.
  const json back = ImportKept("records-before-load-");
  EXPECT_EQ(back["stage2"], 7);
  EXPECT_EQ(back["LevelWinCount"], 9);
}

TEST_F(SaveCodePlay, StartOverAsksThenKeepsTheOldProgressInAFileThatLoadsBack) {
  const e2e::PlayResult r = Play(std::string(Progress) + OpenSaves +
                                 "tap //BtnStartOver\n"
                                 "frames 2\n"
                                 "tap //PromptUI/Panel/BtnCancel\n"
                                 "frames 2\n"
                                 "dump store\n"
                                 "tap //BtnStartOver\n"
                                 "frames 2\n"
                                 "tap //PromptUI/Panel/BtnConfirm\n"
                                 "frames 3\n"
                                 "dump store\n"
                                 "dump events\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 3u) << r.errors;
  EXPECT_EQ(r.dumps[0]["stage1"], 4) << "a cancel starts nothing over";
  const json& fresh = r.dumps[1];
  EXPECT_FALSE(fresh.contains("LevelWinCount"));
  EXPECT_FALSE(fresh.contains("LevelStar1"));
  EXPECT_NE(fresh.value("stage1", 0), 4);
  EXPECT_LT(fresh.value("TotalGold", 0), 86420);
  // The player's own settings stay.
  EXPECT_EQ(fresh["MusicMute"], 1);
  EXPECT_EQ(fresh["LocalLanguage"], 3);
  EXPECT_EQ(Of(r.dumps[2], "prompt").size(), 2u);

  const json back = ImportKept("records-before-start-over-");
  EXPECT_EQ(back["stage1"], 4);
  EXPECT_EQ(back["LevelWinCount"], 3);
  EXPECT_EQ(back["LevelStar1"], 2);
  EXPECT_GE(back["TotalGold"].get<int>(), 86420);
}

// The saves panel and its two prompts in each language, at a phone's size and a large one
// (TANKMERGE_SHOTS keeps the pictures to look at).
TEST_F(SaveCodePlay, TheSavesPanelAndItsPromptsInEachLanguage) {
  const char* keep = std::getenv("TANKMERGE_SHOTS");
  const std::filesystem::path folder = keep ? std::filesystem::path(keep) : dir_;
  std::filesystem::create_directories(folder);
  struct Case {
    const char* language;
    const char* screen;
    const char* copy;
    const char* startOver;
  };
  const Case cases[] = {
      {"ChineseSimplified", "720x1280", "复制存档码", "重新开始"},
      {"ChineseTraditional", "1080x1920", "複製存檔碼", "重新開始"},
      {"English", "720x1280", "Copy save code", "Start over"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const std::string stem = (folder / (std::string("saves-") + c.language)).string();
    const e2e::PlayResult r =
        Run(std::string(OpenSaves) + "shot \"" + stem + "-panel.png\"\n" +
                "dump tree //SavesPanel/Panel/BtnCopyCode\n"
                "dump tree //SavesPanel/Panel/BtnStartOver\n"
                "tap //BtnCopyCode\n"
                "frames 2\n"
                "tap //BtnLoadCode\n"
                "frames 2\n"
                "shot \"" +
                stem + "-load.png\"\n" +
                "tap //PromptUI/Panel/BtnCancel\n"
                "frames 2\n"
                "tap //BtnStartOver\n"
                "frames 2\n"
                "shot \"" +
                stem + "-start-over.png\"\n",
            std::string("--headless --scene Prefabs/Main --system-language ") + c.language +
                " --screen " + c.screen);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u) << r.errors;
    const json* copy = Child(r.dumps[0], "Label");
    const json* startOver = Child(r.dumps[1], "Label");
    ASSERT_TRUE(copy && startOver);
    EXPECT_EQ(copy->value("text", ""), c.copy);
    EXPECT_EQ(startOver->value("text", ""), c.startOver);
    for (const char* shot : {"-panel.png", "-load.png", "-start-over.png"}) {
      EXPECT_GT(std::filesystem::file_size(stem + shot), 1000u) << shot;
    }
  }
}

}  // namespace
