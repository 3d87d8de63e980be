// The first-time guides as a new player meets them under the real executable: the main guide on
// the first start with its two gift tanks, gone for good after a run quit half-way; the formation
// and battle guides on their windows' first opening only; and the three marks in the store.
#include <string>
#include <vector>

#include "tests/e2e/GamePlay.h"

using nlohmann::json;

namespace {

class GuidePlay : public e2e::GamePlay {
 protected:
  void SetUp() override {
    GamePlay::SetUp();
    guidesSeen = false;
  }
  // The guide on the guide layer: which guide's panel and which of its steps are shown, as
  // "MainGuide/Step1"; "" when there is no guide.
  static std::string Showing(const json& layer) {
    const json* guide = Child(layer, "NewbieUI");
    if (!guide) return "";
    std::string shown;
    for (const auto& panel : guide->at("children")) {
      if (!panel.value("active", false) || !panel.contains("children")) continue;
      for (const auto& step : panel["children"]) {
        if (step.value("active", false))
          shown += panel.value("name", "") + "/" + step.value("name", "");
      }
    }
    return shown.empty() ? "<no step>" : shown;
  }
  static std::string Taps(int n) {
    std::string taps;
    for (int i = 0; i < n; ++i) taps += "tap //NewbieUI/TapArea\n";
    return taps;
  }
};

TEST_F(GuidePlay, EachGuideShowsOnceAndTheStoreRemembersAll) {
  const std::string layer = "dump tree //GameUI/NewBieLayer\n";
  auto r = Run("frames 2\n" + layer + "dump store\n" + Taps(1) + layer + "dump store\n" + Taps(1) +
                   layer +
                   // Quit half-way through the main guide.
                   "restart\n"
                   "frames 2\n" +
                   layer +
                   // Both gift tanks into the reserve, and one of them into the formation.
                   "tap //BtnAllConvert\n"
                   "tap //BtnConfirm\n"
                   "tap //HubBar/BtnBuZheng\n"
                   "frames 2\n" +
                   layer + Taps(2) + layer + Taps(1) + "frames 1\n" + layer +
                   "drag //OwnTank1/DragRct //BuZhengStage2/TankRct\n"
                   "tap //BuZhengUI/TopBar/BtnBack\n"
                   "frames 2\n"
                   "tap //HubBar/BtnBuZheng\n"
                   "frames 2\n" +
                   layer +
                   "tap //BuZhengUI/TopBar/BtnBack\n"
                   "frames 2\n"
                   "tap //HubBar/BtnFuBen\n"
                   "wait 0.5\n"
                   "tap //LevelItem1/Icon\n"
                   "wait 2.5\n" +
                   layer + Taps(4) + layer + Taps(1) + "frames 1\n" + layer + "dump store\n",
               "--headless --system-language ChineseSimplified");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 14u) << r.errors;
  // The first start: the main guide's first step, one tank bought and the guide marked.
  EXPECT_EQ(Showing(r.dumps[0]), "MainGuide/Step1");
  const json& first = r.dumps[1];
  EXPECT_EQ(first.value("stage1", 0), 1);
  EXPECT_FALSE(first.contains("stage2"));
  EXPECT_EQ(first.value("NewbieFinishqMain", 0), 1);
  // The first tap: the second step and the second tank, paid for.
  EXPECT_EQ(Showing(r.dumps[2]), "MainGuide/Step2");
  const json& second = r.dumps[3];
  EXPECT_EQ(second.value("stage2", 0), 1);
  EXPECT_LT(second.value("TotalGold", 0), first.value("TotalGold", 0));
  EXPECT_EQ(Showing(r.dumps[4]), "MainGuide/Step3");
  // The next start shows no guide.
  EXPECT_EQ(Showing(r.dumps[5]), "");
  // The formation window's first opening: its guide, three steps, closed by the third tap.
  EXPECT_EQ(Showing(r.dumps[6]), "BuZhengGuide/Step1");
  EXPECT_EQ(Showing(r.dumps[7]), "BuZhengGuide/Step3");
  EXPECT_EQ(Showing(r.dumps[8]), "");
  EXPECT_EQ(Showing(r.dumps[9]), "") << "opened again";
  // The battle's: five steps.
  EXPECT_EQ(Showing(r.dumps[10]), "FightGuide/Step1");
  EXPECT_EQ(Showing(r.dumps[11]), "FightGuide/Step5");
  EXPECT_EQ(Showing(r.dumps[12]), "");
  const json& last = r.dumps[13];
  for (const char* key : {"NewbieFinishqMain", "NewbieFinishqBuZheng", "NewbieFinishqFight"}) {
    EXPECT_EQ(last.value(key, 0), 1) << key;
  }
}

}  // namespace
