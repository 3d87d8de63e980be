// What a player sees and keeps across a change of language, a merge, a return after days away,
// and the notices the code shows, in each language.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/GamePlay.h"

using nlohmann::json;

namespace {

class PlayerFeedback : public e2e::GamePlay {
 protected:
  e2e::PlayResult Play(const std::string& systemLanguage, const std::string& script,
                       const std::string& options = "") {
    return Run(
        script,
        "--headless --scene Prefabs/Main --system-language " + systemLanguage + " " + options,
        "SDL_VIDEODRIVER=dummy", "data-" + systemLanguage);
  }
  static std::string LabelOf(const json& button) {
    const json* label = Child(button, "Label");
    return label ? label->value("text", "<no text>") : "<no label>";
  }
};

TEST_F(PlayerFeedback, ChoosingALanguageRebuildsTheSceneWithTheStoreIntact) {
  // Two days pass on the clock before the choice: a rebuild is no return, so nothing is paid.
  e2e::PlayResult r = Play("ChineseSimplified",
                           "set stage1 3\n"
                           "set InvestGold1 500\n"
                           "restart\n"
                           "frames 3\n"
                           "dump tree //BtnBuZheng\n"
                           "clock +172800\n"
                           "tap //HubBar/BtnSetting\n"
                           "frames 2\n"
                           "dump store\n"
                           "tap //LanguageRow/English\n"
                           "frames 3\n"
                           "dump store\n"
                           "dump tree //BtnBuZheng\n"
                           "dump tree //TankStage1\n"
                           "tap //HubBar/BtnSetting\n"
                           "frames 2\n"
                           "dump tree //LanguageNote\n"
                           "dump tree //LanguageRow/Traditional\n"
                           "dump events\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 8u) << r.errors;
  EXPECT_EQ(LabelOf(r.dumps[0]), "布阵");
  const json& before = r.dumps[1];
  const json& after = r.dumps[2];
  EXPECT_EQ(after["LocalLanguage"], 3);
  EXPECT_EQ(after["stage1"], 3);
  EXPECT_EQ(after["InvestGold1"], 500);
  EXPECT_EQ(after["LastLoginTime"], before["LastLoginTime"]);
  // No coin lost, none paid for the two days: the purse moved only by its beats.
  const int goldBefore = before["TotalGold"];
  const int goldAfter = after["TotalGold"];
  EXPECT_GE(goldAfter, goldBefore);
  EXPECT_LT(goldAfter - goldBefore, 1000);
  // The new scene speaks English, in every window, and the board is as it was.
  EXPECT_EQ(LabelOf(r.dumps[3]), "Formation");
  EXPECT_NE(r.dumps[4].dump().find("Tank3"), std::string::npos) << r.dumps[4].dump();
  EXPECT_EQ(r.dumps[5].value("text", ""), "Current language: English");
  EXPECT_EQ(LabelOf(r.dumps[6]), "繁體中文");
  EXPECT_TRUE(Of(r.dumps[7], "notice").empty());
}

TEST_F(PlayerFeedback, ASecondStartAfterDaysAwayTellsWhatItPaidOnce) {
  struct Case {
    const char* systemLanguage;
    const char* notice;
  };
  const Case cases[] = {
      {"ChineseSimplified", "离开 2 天,获得金币 172800"},
      {"ChineseTraditional", "離開 2 天,獲得金幣 172800"},
      {"English", "Days away: 2, gold +172800"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.systemLanguage);
    e2e::PlayResult r = Play(c.systemLanguage,
                             "frames 3\n"
                             "restart\n"
                             "frames 3\n"
                             "dump events\n"
                             "clock +180000\n"
                             "restart\n"
                             "frames 3\n"
                             "dump events\n"
                             "dump tree //NotifyUI/Warm\n"
                             "dump tree //GoldPanel\n"
                             "restart\n"
                             "frames 3\n"
                             "dump events\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 5u) << r.errors;
    // A start the same day pays nothing and says nothing.
    EXPECT_TRUE(Of(r.dumps[0], "notice").empty()) << r.dumps[0].dump();
    EXPECT_EQ(Of(r.dumps[1], "notice"), std::vector<std::string>{c.notice});
    for (const json& e : r.dumps[1]) {
      if (e.value("kind", "") == "notice") {
        EXPECT_EQ(e.value("seconds", 0.0), 3.0);
      }
    }
    EXPECT_TRUE(Of(r.dumps[4], "notice").empty()) << r.dumps[4].dump();
    // Told at the purse: just below it, centred on it.
    const json& notice = r.dumps[2];
    const json& purse = r.dumps[3];
    EXPECT_TRUE(notice["active"].get<bool>());
    EXPECT_EQ(notice["worldPosition"][0], purse["worldPosition"][0]);
    const float noticeTop =
        notice["worldPosition"][1].get<float>() + notice["size"][1].get<float>() / 2;
    const float purseFoot =
        purse["worldPosition"][1].get<float>() - purse["size"][1].get<float>() / 2;
    EXPECT_LT(noticeTop, purseFoot);
    EXPECT_GT(noticeTop, purseFoot - 40);
  }
}

TEST_F(PlayerFeedback, AStartThatTakesGoldSaysHowMuch) {
  e2e::PlayResult r = Play("ChineseSimplified",
                           "frames 3\n"
                           "clock -180000\n"
                           "restart\n"
                           "frames 3\n"
                           "dump events\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 1u) << r.errors;
  const std::vector<std::string> notices = Of(r.dumps[0], "notice");
  ASSERT_EQ(notices.size(), 1u) << r.dumps[0].dump();
  EXPECT_TRUE(notices[0].starts_with("设备时钟被调回了 2 天,扣除金币 ")) << notices[0];
}

TEST_F(PlayerFeedback, AMergeBurstsAndAFirstLevelHasItsMomentOnce) {
  struct Case {
    const char* systemLanguage;
    const char* title;
  };
  const Case cases[] = {
      {"ChineseSimplified", "最高等级提升!"},
      {"ChineseTraditional", "最高等級提升!"},
      {"English", "New highest level!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.systemLanguage);
    e2e::PlayResult r = Play(c.systemLanguage,
                             "set stage1 2\n"
                             "set stage2 2\n"
                             "set stage3 2\n"
                             "set stage4 2\n"
                             "restart\n"
                             "frames 2\n"
                             "drag //TankStage1 //TankStage2\n"
                             "frames 2\n"
                             "dump tree //TankStage2\n"
                             "dump tree //TankUnlock\n"
                             // Play goes on under the moment: the next merge lands at once.
                             "drag //TankStage3 //TankStage4\n"
                             "wait 2.5\n"
                             "dump tree //TankStage4\n"
                             "dump tree //UIEffectRoot\n"
                             "dump store\n"
                             "dump events\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 6u) << r.errors;
    EXPECT_NE(r.dumps[0].dump().find("MergeBurst"), std::string::npos) << r.dumps[0].dump();
    // The new tank's own picture, its level, and the banner in the player's language.
    const json& moment = r.dumps[1];
    const json* tank = Child(*Child(moment, "Panel"), "Tank");
    ASSERT_NE(tank, nullptr) << moment.dump();
    EXPECT_EQ((*tank)["picture"], "Textures/Tank/Tank3");
    EXPECT_EQ(Child(*Child(*Child(moment, "Panel"), "Level"), "LevelTxt")->value("text", ""), "3");
    EXPECT_EQ(Child(*Child(*Child(moment, "Panel"), "Banner"), "Title")->value("text", ""),
              c.title);
    EXPECT_NE(r.dumps[2].dump().find("Tank3"), std::string::npos) << r.dumps[2].dump();
    // Gone once played, and the burst with it.
    EXPECT_TRUE(r.dumps[3]["children"].empty()) << r.dumps[3].dump();
    EXPECT_EQ(r.dumps[2].dump().find("MergeBurst"), std::string::npos) << r.dumps[2].dump();
    EXPECT_EQ(r.dumps[4]["TankUnlockedLevel"], 3);
    // Once for the level, not for the second tank of it.
    EXPECT_EQ(Of(r.dumps[5], "unlock"), std::vector<std::string>{c.title});
  }
}

// One picture per language of a return after a day: the notice at the purse, the moment of a
// merge's new tank and the dimmed cards the purse cannot pay for. TANKMERGE_SHOTS=DIR keeps the
// pictures there, to look at.
TEST_F(PlayerFeedback, AShotInEachLanguageOfTheReturnTheMomentAndTheDimmedCards) {
  const char* keep = std::getenv("TANKMERGE_SHOTS");
  const std::filesystem::path folder = keep ? std::filesystem::path(keep) : dir_;
  std::filesystem::create_directories(folder);
  std::vector<std::string> pictures;
  for (const char* language : {"ChineseSimplified", "ChineseTraditional", "English"}) {
    SCOPED_TRACE(language);
    const std::filesystem::path shot = folder / (std::string("feedback-") + language + ".png");
    e2e::PlayResult r = Play(language,
                             "set stage1 2\n"
                             "set stage2 2\n"
                             "frames 3\n"
                             "clock +100000\n"
                             "restart\n"
                             "frames 3\n"
                             "drag //TankStage1 //TankStage2\n"
                             // The shop swiped on to its dearest cards.
                             "drag //ShopItem5 //ShopItem1\n"
                             "shot \"" +
                                 shot.string() +
                                 "\"\n"
                                 "dump events\n"
                                 "dump tree //ShopItem7\n"
                                 "dump tree //ShopItem8\n",
                             "--screen 540x960");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 3u) << r.errors;
    EXPECT_EQ(Of(r.dumps[0], "notice").size(), 1u);
    EXPECT_EQ(Of(r.dumps[0], "unlock").size(), 1u);
    // A day's pay and the start's purse make about 96000: the 180000 card is dimmed, not the
    // 73000 one.
    EXPECT_EQ(r.dumps[1].value("color", ""), "#FFFFFFFF") << r.dumps[1].dump();
    EXPECT_EQ(r.dumps[2].value("color", ""), "#808080FF") << r.dumps[2].dump();
    std::ifstream in(shot, std::ios::binary);
    pictures.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_GT(pictures.back().size(), 1000u);
    EXPECT_EQ(pictures.back().substr(1, 3), "PNG");
  }
  // Each language draws its own texts.
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_NE(pictures[1], pictures[2]);
  EXPECT_NE(pictures[0], pictures[2]);
}

TEST_F(PlayerFeedback, NoticesAndPromptsOfTheCodeInEachLanguage) {
  struct Case {
    const char* systemLanguage;
    const char* quit;
    const char* noGold;
  };
  const Case cases[] = {
      {"ChineseSimplified", "是否立即退出游戏?", "金币不足呢,再等等吧!"},
      {"ChineseTraditional", "是否立即退出遊戲?", "金幣不足呢,再等等吧!"},
      {"English", "Quit the game now?", "Not enough gold yet. Wait a little!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.systemLanguage);
    e2e::PlayResult r = Play(c.systemLanguage,
                             "set TotalGold 1\n"
                             "restart\n"
                             "frames 30\n"
                             "dump tree //ShopItem1\n"
                             "tap //ShopItem1\n"
                             "frames 2\n"
                             "key escape 0.1\n"
                             "frames 2\n"
                             "dump events\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u) << r.errors;
    EXPECT_EQ(Of(r.dumps[1], "notice"), std::vector<std::string>{c.noGold});
    EXPECT_EQ(Of(r.dumps[1], "prompt"), std::vector<std::string>{c.quit});
  }
}

}  // namespace
