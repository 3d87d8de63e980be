// A player's first session on the main screen under the real executable: buying tanks, merging
// two of them, enlisting one by dropping it on the enlist button, leaving for a day and coming
// back to the same board, purse and records; and the screen as it is drawn.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/GamePlay.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using e2e::PlayResult;

class MainScreen : public e2e::GamePlay {
 protected:
  // The play command, headless, in Simplified Chinese, from a fresh data folder.
  PlayResult Play(const std::string& script) {
    return Run(script, "--headless --system-language ChineseSimplified");
  }

  // What a dumped board shows: for each of the twelve slots the tank object's name, or "".
  static std::vector<std::string> Tanks(const json& board) {
    std::vector<std::string> tanks;
    for (int slot = 1; slot <= 12; ++slot) {
      const json* stage = Child(board, "TankStage" + std::to_string(slot));
      const json* rct = stage ? Child(*stage, "TankRct") : nullptr;
      const json* root = rct ? Child(*rct, "TankRoot") : nullptr;
      if (!root) {
        tanks.push_back("<no slot " + std::to_string(slot) + ">");
      } else {
        tanks.push_back(root->at("children").empty() ? "" : root->at("children")[0]["name"]);
      }
    }
    return tanks;
  }
};

TEST_F(MainScreen, BuyMergeEnlistLeaveForADayAndComeBack) {
  const fs::path shot = dir_ / "main.png";
  auto r = Play(
      "frames 30\n"  // past the shop's tap guard of the start
      "tap //ShopItem1\n"
      "wait 0.4\n"
      "tap //ShopItem1\n"
      "wait 0.4\n"
      "tap //ShopItem1\n"
      "wait 0.4\n"
      "tap //ShopItem2\n"
      "dump store\n"
      "drag //TankStage1 //TankStage2\n"
      "drag //TankStage3 //BtnConvert\n"
      "wait 5\n"
      "dump store\n"
      "dump tree //NumTxt\n"
      "clock +86400\n"
      "restart\n"
      "frames 2\n"
      "dump tree //Board\n"
      "dump tree //NumTxt\n"
      "dump store\n"
      "shot " +
      shot.string() +
      "\n"
      "dump events\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 7u) << r.errors;
  const json& bought = r.dumps[0];
  const json& beforeLeaving = r.dumps[1];
  const json& purseBefore = r.dumps[2];
  const json& board = r.dumps[3];
  const json& purseAfter = r.dumps[4];
  const json& store = r.dumps[5];
  const json& events = r.dumps[6];

  // Three tank 1s and a tank 2 went into the first four slots, each at its table price.
  EXPECT_EQ(bought["stage1"], 1);
  EXPECT_EQ(bought["stage2"], 1);
  EXPECT_EQ(bought["stage3"], 1);
  EXPECT_EQ(bought["stage4"], 2);
  EXPECT_LT(bought["TotalGold"].get<int>(), 10000 - 3 * 300 - 750 + 100);

  // Slot 1 merged into slot 2; slot 3 was enlisted.
  EXPECT_EQ(beforeLeaving["stage1"], 0);
  EXPECT_EQ(beforeLeaving["stage2"], 2);
  EXPECT_EQ(beforeLeaving["stage3"], 0);
  EXPECT_EQ(beforeLeaving["stage4"], 2);
  EXPECT_EQ(beforeLeaving["FuYiTank1"], 1);
  EXPECT_EQ(beforeLeaving["DragFightCount"], 1);
  EXPECT_EQ(purseBefore["text"], std::to_string(beforeLeaving["TotalGold"].get<int>()));

  // Back a day later: the same board, and the purse paid one day away.
  EXPECT_EQ(Tanks(board),
            (std::vector<std::string>{"", "Tank2", "", "Tank2", "", "", "", "", "", "", "", ""}));
  const int left = beforeLeaving["TotalGold"].get<int>();
  const int gold = store["TotalGold"].get<int>();
  // What the last beats of the first run added, a day's pay and the first beat of the new run.
  EXPECT_GE(gold, left + 86400 + 10);
  EXPECT_LE(gold, left + 86400 + 10 + 20);
  EXPECT_EQ(purseAfter["text"], std::to_string(gold));
  EXPECT_EQ(store["stage2"], 2);
  EXPECT_EQ(store["stage4"], 2);
  EXPECT_EQ(store["FuYiTank1"], 1);
  EXPECT_EQ(store["DragFightCount"], 1);
  const std::string lastStart = store["LastLoginTime"];
  EXPECT_EQ(lastStart.substr(0, 16), "2027-01-06 10:00") << lastStart;
  EXPECT_TRUE(Warnings(events).empty()) << events.dump();

  // The screenshot is the whole 1080 x 1920 screen.
  std::ifstream png(shot, std::ios::binary);
  ASSERT_TRUE(png) << shot;
  unsigned char header[24] = {};
  png.read(reinterpret_cast<char*>(header), sizeof header);
  auto be32 = [&](int at) {
    return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
           (std::uint32_t{header[at + 2]} << 8) | std::uint32_t{header[at + 3]};
  };
  EXPECT_EQ(header[1], 'P');
  EXPECT_EQ(be32(16), 1080u);
  EXPECT_EQ(be32(20), 1920u);
}

TEST_F(MainScreen, TheTopTankIsDrawnAtHalfTheFactorOfTheOthers) {
  auto r = Play(
      "set stage1 10\n"
      "set stage2 9\n"
      "restart\n"
      "frames 1\n"
      "dump tree //TankStage1\n"
      "dump tree //TankStage2\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 2u);
  const json& top = (*Child(*Child(r.dumps[0], "TankRct"), "TankRoot"))["children"][0];
  const json& nine = (*Child(*Child(r.dumps[1], "TankRct"), "TankRoot"))["children"][0];
  EXPECT_EQ(top["name"], "Tank10");
  EXPECT_EQ(nine["name"], "Tank9");
  EXPECT_FLOAT_EQ(top["scale"][0].get<float>(), 0.3f);
  EXPECT_FLOAT_EQ(nine["scale"][0].get<float>(), 0.6f);
  EXPECT_FLOAT_EQ(top["size"][0].get<float>(), 2 * nine["size"][0].get<float>());
}

TEST_F(MainScreen, TheLabelsAreInChinese) {
  auto r = Play(
      "frames 1\n"
      "dump tree //Hint\n"
      "dump tree //Caption\n"
      "tap //BtnSetting\n"
      "frames 1\n"
      "dump tree //VersionTxt\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 3u);
  EXPECT_EQ(r.dumps[0]["text"], "拖动相同坦克合成更强战坦");
  EXPECT_EQ(r.dumps[1]["text"], "坦克商店");
  EXPECT_EQ(r.dumps[2]["text"].get<std::string>().rfind("Ver : ", 0), 0u);
}

}  // namespace
