// Battles under the real executable: a formation goes into level 1 from the level window and
// wins, and the records show the stars, the best time, the furthest level, the win and the
// reward; a weaker one loses, and its destroyed tanks are gone from the formation; the same
// battle played twice gives the same result at the same times.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/GamePlay.h"

using nlohmann::json;

namespace {

using e2e::PlayResult;

class BattlePlay : public e2e::GamePlay {
 protected:
  PlayResult Play(const std::string& script) {
    return Run(script, "--headless --system-language ChineseSimplified");
  }
  static std::string IntoLevelOne() { return IntoLevel(1); }
  static int Gold(const json& store) { return store.value("TotalGold", 0); }
  // The one-shot sounds among dumped events, in order.
  static std::vector<std::string> Sounds(const json& events) {
    std::vector<std::string> sounds;
    for (const auto& e : events) {
      if (e.value("kind", "") == "sound") sounds.push_back(e.value("clip", ""));
    }
    return sounds;
  }
};

TEST_F(BattlePlay, AFormationWinsLevelOneAndTheRecordsShowIt) {
  // The medals a quick three-star win reaches are owned already, so no popup stands over the
  // win panel.
  auto r = Play(
      "set buzhengstage1 6\n"
      "set buzhengstage3 6\n"
      "set MedalFinish1 1\n"
      "set MedalFinish8 1\n"
      "restart\n"
      "frames 2\n" +
      IntoLevelOne() +
      "dump tree //FightUI/TopBar\n"
      "dump store\n"
      "wait 20\n"
      "dump tree //YouWin\n"
      "dump store\n"
      "dump events\n"
      "tap //YouWin/Panel/BtnBack\n"
      "frames 2\n"
      "dump tree //GameUI/UILayer\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 6u) << r.errors;
  const json& before = r.dumps[1];
  const json& panel = r.dumps[2];
  const json& after = r.dumps[3];
  const json& events = r.dumps[4];

  EXPECT_EQ((*Child(r.dumps[0], "LevelNameTxt"))["text"], "晨曦星");
  EXPECT_EQ(before.value("LevelWinCount", 0), 0);
  EXPECT_TRUE(panel["active"].get<bool>());
  const int fastTime = after.value("LevelFastTime1", 0);
  EXPECT_GT(fastTime, 0);
  EXPECT_LE(fastTime, 20);
  EXPECT_EQ(after.value("LevelStar1", 0), 3);
  EXPECT_EQ(after.value("LastPassLevel", 0), 1);
  EXPECT_EQ(after.value("LevelWinCount", 0), 1);
  // 20 s of the purse's beat (10 a second) and the level's reward of 1000.
  EXPECT_GE(Gold(after) - Gold(before), 1000 + 10 * 18);
  EXPECT_LE(Gold(after) - Gold(before), 1000 + 10 * 22);
  // No tank was lost.
  EXPECT_EQ(after.value("buzhengstage1", 0), 6);
  EXPECT_EQ(after.value("buzhengstage3", 0), 6);

  const auto sounds = Sounds(events);
  auto count = [&](const std::string& clip) {
    int n = 0;
    for (const auto& s : sounds) n += s == clip;
    return n;
  };
  EXPECT_EQ(count("time_count"), 3);
  EXPECT_EQ(count("time_start"), 1);
  EXPECT_GE(count("bullet1"), 1);
  EXPECT_GE(count("bullet3"), 1);
  EXPECT_EQ(count("win"), 1);
  EXPECT_EQ(count("fail"), 0);
  EXPECT_TRUE(Warnings(events).empty()) << events.dump();

  // Back in the level window.
  std::vector<std::string> windows;
  for (const auto& w : r.dumps[5]["children"]) windows.push_back(w["name"]);
  EXPECT_EQ(windows, std::vector<std::string>{"LevelUI"});
}

TEST_F(BattlePlay, AWeakFormationLosesAndItsDestroyedTanksLeaveTheFormation) {
  // Two tanks of the first level against the three of level 2: outgunned every volley.
  auto r = Play(
      "set buzhengstage2 1\n"
      "set buzhengstage5 1\n"
      "set LastPassLevel 1\n"
      "restart\n"
      "frames 2\n" +
      IntoLevel(2) +
      "wait 70\n"
      "dump tree //YouLose\n"
      "dump store\n"
      "dump events\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 3u) << r.errors;
  EXPECT_TRUE(r.dumps[0]["active"].get<bool>());
  const json& store = r.dumps[1];
  EXPECT_EQ(store.value("buzhengstage2", -1), 0);
  EXPECT_EQ(store.value("buzhengstage5", -1), 0);
  EXPECT_EQ(store.value("LevelWinCount", 0), 0);
  EXPECT_FALSE(store.contains("LevelStar2"));
  EXPECT_FALSE(store.contains("LevelFastTime2"));
  const auto sounds = Sounds(r.dumps[2]);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "fail"), 1);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "win"), 0);
}

TEST_F(BattlePlay, TheSameBattleReplaysTheSameResultAtTheSameTimes) {
  const std::string script =
      "set buzhengstage1 2\n"
      "set buzhengstage2 1\n"
      "set buzhengstage5 2\n"
      "restart\n"
      "frames 2\n" +
      IntoLevelOne() +
      "wait 40\n"
      "dump tree //FightUI\n"
      "dump store\n"
      "dump events\n";
  auto a = Play(script);
  auto b = Run(script, "--headless --system-language ChineseSimplified", "SDL_VIDEODRIVER=dummy",
               "second");
  ASSERT_EQ(a.exitCode, 0) << a.errors;
  ASSERT_EQ(b.exitCode, 0) << b.errors;
  ASSERT_EQ(a.dumps.size(), 3u);
  ASSERT_EQ(b.dumps.size(), 3u);
  EXPECT_EQ(a.dumps[0], b.dumps[0]) << "the battle window, tank by tank";
  EXPECT_EQ(a.dumps[1], b.dumps[1]);
  EXPECT_EQ(Sounds(a.dumps[2]), Sounds(b.dumps[2]));
}

}  // namespace
