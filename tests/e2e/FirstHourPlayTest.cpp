// A new player's first hour under the real executable: following the guides literally, its two
// gift tanks win level 1, and the battle guide's reading time is not on the clock; a formation
// that mirrors the enemy's falls with it; the purse at the 32-bit limit on one line in every
// language; enemy badges upright; the new-tank moment only for a new highest level; the hints of
// the enlist button and a locked planet; the investment handle exactly under the finger.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/GamePlay.h"

using nlohmann::json;

namespace {

class FirstHourPlay : public e2e::GamePlay {
 protected:
  static constexpr const char* kLanguages[] = {"ChineseSimplified", "ChineseTraditional",
                                               "English"};
  e2e::PlayResult Play(const std::string& script, const std::string& language = "English") {
    return Run(script, "--headless --system-language " + language);
  }
  static std::string Taps(int n) {
    std::string taps;
    for (int i = 0; i < n; ++i) taps += "tap //NewbieUI/TapArea\n";
    return taps;
  }
  // Into the battle of a level from the hub (the level must be open and on the first page).
  static std::string IntoLevel(int level) { return GamePlay::IntoLevel(level, "2.5"); }
  // The first object in a dumped tree that has a name, or null.
  static const json* Find(const json& tree, const std::string& name) {
    if (tree.value("name", "") == name) return &tree;
    if (tree.contains("children")) {
      for (const auto& c : tree["children"]) {
        if (const json* found = Find(c, name)) return found;
      }
    }
    return nullptr;
  }
  // The tank level an enemy slot of a dumped battle holds; 0 when empty.
  static int TankIn(const json& slot) {
    for (int level = 10; level >= 1; --level) {
      if (Find(slot, "Tank" + std::to_string(level))) return level;
    }
    return 0;
  }
  static bool Shown(const json& tree, const std::string& name) {
    const json* o = Find(tree, name);
    return o && o->value("active", false);
  }
  // Where a picture is kept to look at: TANKMERGE_SHOTS=DIR, else the test's folder.
  std::filesystem::path ShotFolder() const {
    const char* keep = std::getenv("TANKMERGE_SHOTS");
    std::filesystem::path folder = keep ? std::filesystem::path(keep) : dir_;
    std::filesystem::create_directories(folder);
    return folder;
  }
};

TEST_F(FirstHourPlay, TheGuidesGiftWinsLevelOneAndTheBattleGuideIsNotOnTheClock) {
  guidesSeen = false;
  auto r = Play(
      // The main guide hands over two tanks; both go to the enlist button, as it says.
      "frames 2\n" + Taps(6) +
      "frames 2\n"
      "drag //TankStage1 //BtnConvert\n"
      "drag //TankStage2 //BtnConvert\n"
      "tap //HubBar/BtnBuZheng\n"
      "frames 2\n" +
      Taps(3) +
      "frames 2\n"
      "drag //OwnTank1/DragRct //BuZhengStage1/TankRct\n"
      "drag //OwnTank1/DragRct //BuZhengStage2/TankRct\n"
      "tap //BuZhengUI/TopBar/BtnBack\n"
      "frames 2\n" +
      IntoLevel(1) +
      // The battle guide is read slowly: half a minute on its first card.
      "wait 30\n"
      "dump tree //FightUI/TopBar/FightTimeTxt\n" +
      Taps(5) +
      "frames 2\n"
      "dump tree //FightUI/TopBar/FightTimeTxt\n"
      "wait 180\n"
      "dump tree //YouWin\n"
      "dump store\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 4u) << r.errors;
  EXPECT_EQ(r.dumps[0].value("text", ""), "0 s") << "no fighting behind the guide";
  EXPECT_EQ(r.dumps[1].value("text", ""), "0 s") << "the count starts when the guide goes";
  EXPECT_TRUE(r.dumps[2].value("active", false)) << "the gift tanks won level 1";
  const json& store = r.dumps[3];
  EXPECT_EQ(store.value("LastPassLevel", 0), 1);
  EXPECT_GE(store.value("LevelStar1", 0), 1);
  // The best time counts the fight only: it began after the guide, 30 s and more later.
  EXPECT_GT(store.value("LevelFastTime1", 0), 0);
  EXPECT_LT(store.value("LevelFastTime1", 0), 180);
}

TEST_F(FirstHourPlay, AFormationThatMirrorsTheEnemysFallsWithItAndNobodyWins) {
  for (int level : {2, 3}) {
    SCOPED_TRACE(level);
    const std::string open = "set LastPassLevel " + std::to_string(level - 1) + "\n";
    // First look at the enemy's side, as a player would before copying it.
    auto look = Play(open + "set buzhengstage1 1\nrestart\nframes 2\n" + IntoLevel(level) +
                     "dump tree //AIStages\n");
    ASSERT_EQ(look.exitCode, 0) << look.errors;
    ASSERT_EQ(look.dumps.size(), 1u) << look.errors;
    std::string mirror;
    int tanks = 0;
    for (int slot = 1; slot <= 9; ++slot) {
      const json* stage = Find(look.dumps[0], "AIFightStage" + std::to_string(slot));
      ASSERT_NE(stage, nullptr);
      const int tank = TankIn(*stage);
      mirror += "set buzhengstage" + std::to_string(slot) + " " + std::to_string(tank) + "\n";
      tanks += tank > 0;
    }
    ASSERT_GT(tanks, 0);
    auto r = Play(open + mirror + "restart\nframes 2\n" + IntoLevel(level) +
                  "wait 600\n"
                  "dump tree //FightUI\n"
                  "dump store\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u) << r.errors;
    const json& fight = r.dumps[0];
    EXPECT_FALSE(Shown(fight, "YouWin"));
    EXPECT_FALSE(Shown(fight, "YouLose"));
    EXPECT_TRUE(Shown(fight, "DrawTips"));
    for (int slot = 1; slot <= 9; ++slot) {
      EXPECT_EQ(TankIn(*Find(fight, "AIFightStage" + std::to_string(slot))), 0) << slot;
      EXPECT_EQ(TankIn(*Find(fight, "MyFightStage" + std::to_string(slot))), 0) << slot;
      EXPECT_EQ(r.dumps[1].value("buzhengstage" + std::to_string(slot), 0), 0) << slot;
    }
    EXPECT_EQ(r.dumps[1].value("LevelWinCount", 0), 0);
  }
}

TEST_F(FirstHourPlay, TheLargestPurseStaysOnOneLineInEveryLanguage) {
  std::string medalsOwned;
  for (int medal = 1; medal <= 18; ++medal) {
    medalsOwned += "set MedalFinish" + std::to_string(medal) + " 1\n";
  }
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    const std::filesystem::path shot = ShotFolder() / (std::string("purse-") + language + ".png");
    auto r = Play("set TotalGold 2147483647\n" + medalsOwned +
                      "restart\n"
                      "frames 3\n"
                      "dump tree //GoldPanel/NumTxt\n"
                      "shot \"" +
                      shot.string() + "\"\n",
                  language);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 1u) << r.errors;
    EXPECT_EQ(r.dumps[0].value("text", ""), "2147483647");
    const auto& parts = r.dumps[0]["components"];
    EXPECT_NE(std::find(parts.begin(), parts.end(), "ShrinkToFit"), parts.end()) << parts.dump();
    EXPECT_TRUE(std::filesystem::exists(shot));
  }
}

TEST_F(FirstHourPlay, EnemyBadgesReadUprightOnTurnedTanks) {
  auto r = Play("set buzhengstage1 6\nrestart\nframes 2\n" + IntoLevel(1) +
                "dump tree //AIStages\n"
                "dump tree //MyStages\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 2u) << r.errors;
  int enemies = 0;
  for (int slot = 1; slot <= 9; ++slot) {
    const json* stage = Find(r.dumps[0], "AIFightStage" + std::to_string(slot));
    const int level = stage ? TankIn(*stage) : 0;
    if (level == 0) continue;
    ++enemies;
    const json& tank = *Find(*stage, "Tank" + std::to_string(level));
    const json& badge = *Find(tank, "Level");
    // The tank turned over, its badge turned back: upright on the screen.
    EXPECT_EQ(tank["rotation"][0], 180.0) << tank.dump();
    EXPECT_EQ(badge["rotation"][0], 180.0) << badge.dump();
  }
  EXPECT_GT(enemies, 0);
  const json& mine = *Find(*Find(r.dumps[1], "MyFightStage1"), "Tank6");
  EXPECT_EQ(mine["rotation"][0], 0.0);
  EXPECT_EQ((*Find(mine, "Level"))["rotation"][0], 0.0);
}

TEST_F(FirstHourPlay, TheNewTankMomentMarksOnlyANewHighestLevel) {
  // Two 3s on the board; a 4 bought in the shop is the first 4 held and has the moment; merging
  // the 3s into another 4 then is no news.
  std::string medalsOwned;
  for (int medal = 1; medal <= 18; ++medal) {
    medalsOwned += "set MedalFinish" + std::to_string(medal) + " 1\n";
  }
  auto r = Play("set stage1 3\nset stage2 3\nset TotalGold 1000000\n" + medalsOwned +
                "restart\nframes 2\n"
                "wait 0.5\n"
                "tap //ShopItem4\n"
                "wait 2.5\n"
                "dump events\n"
                "drag //TankStage1 //TankStage2\n"
                "wait 2.5\n"
                "dump events\n"
                "dump store\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 3u) << r.errors;
  EXPECT_EQ(Of(r.dumps[0], "unlock"), std::vector<std::string>{"New highest level!"});
  EXPECT_TRUE(Of(r.dumps[1], "unlock").empty()) << "nothing since the purchase";
  EXPECT_EQ(r.dumps[2].value("TankUnlockedLevel", 0), 4);
  EXPECT_EQ(r.dumps[2].value("stage2", 0), 4) << "the merge made a 4";
  EXPECT_EQ(r.dumps[2].value("stage3", 0), 4) << "the 4 bought";
}

TEST_F(FirstHourPlay, TapsOnTheEnlistButtonAndALockedPlanetAreAnswered) {
  struct Case {
    const char* language;
    const char* enlist;
    const char* locked;
  };
  const Case cases[] = {
      {"ChineseSimplified", "把坦克拖到这里,让它服役", "通关第1关后开启"},
      {"ChineseTraditional", "把坦克拖到這裡,讓它服役", "通關第1關後開啟"},
      {"English", "Drag a tank here to enlist it", "Win level 1 to open this one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    auto r = Play(
        "set stage1 2\nrestart\nframes 2\n"
        "tap //BtnConvert\n"
        "wait 1.5\n"
        "tap //HubBar/BtnFuBen\n"
        "wait 0.5\n"
        "tap //LevelItem2\n"
        "frames 2\n"
        "dump events\n"
        "dump store\n",
        c.language);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u) << r.errors;
    EXPECT_EQ(Of(r.dumps[0], "notice"), (std::vector<std::string>{c.enlist, c.locked}));
    EXPECT_EQ(r.dumps[1].value("stage1", 0), 2) << "a tap enlists nothing";
  }
}

TEST_F(FirstHourPlay, AClockMovedBackSaysWhatItTookInEveryLanguage) {
  struct Case {
    const char* language;
    const char* notice;
  };
  const Case cases[] = {
      {"ChineseSimplified", "设备时钟被调回了 3 天,扣除金币 259200"},
      {"ChineseTraditional", "裝置時鐘被調回了 3 天,扣除金幣 259200"},
      {"English", "Clock back 3 days: -259200 gold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const std::filesystem::path shot =
        ShotFolder() / (std::string("clock-back-") + c.language + ".png");
    auto r = Play(
        "set TotalGold 1000000\nset LastLoginTime \"2027-01-08 10:00:00\"\n"
        "restart\nframes 3\n"
        "shot \"" +
            shot.string() +
            "\"\n"
            "dump events\n"
            "dump store\n",
        c.language);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u) << r.errors;
    EXPECT_EQ(Of(r.dumps[0], "notice"), std::vector<std::string>{c.notice});
    EXPECT_LE(r.dumps[1].value("TotalGold", 0), 1000000 - 259200 + 100);
  }
}

TEST_F(FirstHourPlay, TheInvestmentHandleStaysExactlyUnderTheFinger) {
  // The handle is dragged from its start to the amount label's middle: 640 of the track's 680
  // units, so exactly that share of the gold held, not ten pixels' worth less.
  auto r = Play(
      "set TotalGold 157075\nrestart\nframes 2\n"
      "tap //BtnInvest\n"
      "frames 2\n"
      "tap //Plan1/BtnInvest\n"
      "frames 2\n"
      "drag //InvestSelect/Panel/Track/Finger //InvestSelect/Panel/Unit\n"
      "dump tree //InvestSelect/Panel/Num\n"
      "dump tree //InvestSelect/Panel/Track/Finger\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 2u) << r.errors;
  const std::string num = r.dumps[0].value("text", "");
  const size_t slash = num.find('/');
  ASSERT_NE(slash, std::string::npos) << num;
  const long chosen = std::stol(num.substr(0, slash)), held = std::stol(num.substr(slash + 1));
  EXPECT_NEAR(static_cast<double>(chosen), held * 640.0 / 680.0, 2.0) << num;
  EXPECT_NEAR(r.dumps[1]["position"][0].get<double>(), 300.0, 0.01);
}

}  // namespace
