// Medals and investments played through the real executable, as a player's session would go.
#include <regex>
#include <string>

#include "tests/e2e/GamePlay.h"

namespace {

using e2e::PlayResult;
using nlohmann::json;

// Each test plays its script through and then judges it from r.dumps, one entry per "dump" line in
// script order. Adding, dropping or moving a dump therefore shifts the indexes and the asserted
// count below.
class ProgressionPlay : public e2e::GamePlay {
 protected:
  // The language is fixed because RateAndPayout and the medal's name are matched against Chinese
  // text.
  PlayResult Play(const std::string& script, const std::string& extra = "") {
    return Run(script, "--headless --system-language ChineseSimplified " + extra);
  }
  // "收益率 R%\n金币 +P" read back as its rate and payout.
  static std::pair<int, int> RateAndPayout(const json& rewardText) {
    // The match holds iterators into `text`, so the string must be a named local that outlives it.
    std::smatch m;
    std::string text = rewardText.value("text", "");
    // The rate may carry a minus, since the gamble can lose; the payout may not. EXPECT is used
    // because ASSERT cannot leave a function that returns a value.
    EXPECT_TRUE(std::regex_match(text, m, std::regex("收益率 (-?[0-9]+)%\n金币 \\+([0-9]+)")))
        << text;
    // Three entries are the whole match and its two groups: "收益率 40%\n金币 +28000" gives {40,
    // 28000}. A text that does not match gives {0, 0}, after the failure above.
    return m.size() == 3 ? std::pair{std::stoi(m[1]), std::stoi(m[2])} : std::pair{0, 0};
  }
  // The purse's one-second beat adds 10 gold; a few beats may pass between two dumps.
  static void ExpectGain(const json& before, const json& after, int gain) {
    const int delta = after["TotalGold"].get<int>() - before["TotalGold"].get<int>();
    EXPECT_GE(delta, gain);
    // The slack of 30 is three beats of 10.
    EXPECT_LE(delta, gain + 30);
  }
};

// The plan is written straight into the store, so the stake is exactly 1000. The two store dumps
// stand right around the tap on BtnFinish, which keeps the beats between them few.
const char* kOpenGamblePlan =
    "set InvestGold5 1000\n"
    "set InvestStatus5 \"2027-01-01 10:00:00\"\n"
    "restart\n"
    "wait 1\n"
    "tap //BtnInvest\n"
    "wait 0.5\n"
    "dump store\n"
    "tap //Plan5/BtnFinish\n"
    "dump store\n"
    "dump tree //RewardGold/Panel/TextRoot/Text\n";

}  // namespace

TEST_F(ProgressionPlay, BuyingATopTankPopsItsMedalAndTheWallShowsItOwned) {
  auto r = Play(
      "set TotalGold 5000000\n"
      "restart\n"
      "wait 1\n"
      "tap //BtnXunZhang\n"
      "wait 0.5\n"
      "dump tree //Medal4/Lock\n"
      "tap //MedalUI/BtnBack\n"
      // The shop scrolls from what is on screen to its last card.
      "drag //ShopItem5 //ShopItem1\n"
      "drag //ShopItem5 //ShopItem1\n"
      "wait 1\n"
      "tap //ShopItem10\n"
      "wait 4.2\n"
      "dump tree //MedalReachUI/Center/Name\n"
      "dump events\n"
      "tap //MedalReachUI/Bg\n"
      "wait 0.5\n"
      "tap //BtnXunZhang\n"
      "wait 0.5\n"
      "dump tree //Medal4/Lock\n"
      "dump tree //Medal4/Glow\n"
      "dump store\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 6u);
  EXPECT_TRUE(r.dumps[0]["active"].get<bool>()) << "locked before the purchase";
  EXPECT_EQ(r.dumps[1]["text"], "终极王牌");
  EXPECT_TRUE(r.dumps[1]["active"].get<bool>());
  bool rang = false;
  // value() gives "" for an event without a clip, where [] on a const object needs the key to
  // exist.
  for (const auto& e : r.dumps[2]) rang |= e.value("clip", "") == "medal_rech";
  EXPECT_TRUE(rang);
  EXPECT_FALSE(r.dumps[3]["active"].get<bool>()) << "owned at the next opening";
  EXPECT_TRUE(r.dumps[4]["active"].get<bool>());
  EXPECT_EQ(r.dumps[5]["MedalFinish4"], 1);
}

TEST_F(ProgressionPlay, AOneDayInvestmentPaysBackADayLater) {
  auto r = Play(
      "set TotalGold 20000\n"
      "restart\n"
      "wait 1\n"
      "tap //BtnInvest\n"
      "wait 0.5\n"
      "tap //Plan1/BtnInvest\n"
      "drag //Finger //BtnRule\n"  // far past the right end: everything held
      "tap //BtnConfirm\n"
      "dump store\n"
      "tap //InvestUI/BtnBack\n"
      "clock +86400\n"
      "wait 1\n"
      "tap //BtnInvest\n"
      "wait 0.5\n"
      "dump store\n"
      "tap //Plan1/BtnFinish\n"
      "dump store\n"
      "dump tree //RewardGold/Panel/TextRoot/Text\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 4u);
  // The stake is read back rather than taken as 20000, because beats before the drag may have
  // raised the purse.
  const int invested = r.dumps[0]["InvestGold1"].get<int>();
  EXPECT_GE(invested, 20000);
  EXPECT_EQ(r.dumps[0]["InvestTotalGold"], invested);
  EXPECT_FALSE(r.dumps[0]["InvestStatus1"].get<std::string>().empty());

  auto [rate, payout] = RateAndPayout(r.dumps[3]);
  EXPECT_EQ(rate, 40);
  // Whole-number arithmetic, multiplied before it is divided: 20010 held gives 20010 + 8004 =
  // 28014, while 40 / 100 first would give 0.
  EXPECT_EQ(payout, invested + invested * 40 / 100);
  ExpectGain(r.dumps[1], r.dumps[2], payout);
  // Collecting empties the plan's record, both its gold and its status.
  EXPECT_EQ(r.dumps[2]["InvestGold1"], 0);
  EXPECT_EQ(r.dumps[2]["InvestStatus1"], "");
}

TEST_F(ProgressionPlay, TheGambleWithAFixedSeedPaysWhatItsDrawnRateSays) {
  auto first = Play(kOpenGamblePlan, "--seed 42");
  ASSERT_EQ(first.exitCode, 0) << first.errors;
  ASSERT_EQ(first.dumps.size(), 3u);
  auto [rate, payout] = RateAndPayout(first.dumps[2]);
  EXPECT_GE(rate, -15);
  EXPECT_LE(rate, 49);
  // With a stake of 1000 the division is exact even for a loss: a rate of -15 gives 1000 - 150 =
  // 850.
  EXPECT_EQ(payout, 1000 + 1000 * rate / 100);
  ExpectGain(first.dumps[0], first.dumps[1], payout);
  EXPECT_EQ(first.dumps[1]["InvestGold5"], 0);

  // The same seed draws the same rate on a new data folder.
  auto again = Run(kOpenGamblePlan, "--headless --system-language ChineseSimplified --seed 42",
                   "SDL_VIDEODRIVER=dummy", "data2");
  ASSERT_EQ(again.exitCode, 0) << again.errors;
  ASSERT_EQ(again.dumps.size(), 3u);
  // The outer parentheses keep the macro from splitting the pair at its comma.
  EXPECT_EQ(RateAndPayout(again.dumps[2]), (std::pair{rate, payout}));
}
