// The investment desk through the booted main scene and its real template: choosing an amount
// with the slider, investing, the countdown from the stored start and the clock, collecting with
// the table's rate or the gamble's drawn one, and what stored data the desk does not trust.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/RecordKey.h"
#include "engine/core/Random.h"
#include "frame/GameData.h"
#include "frame/NotifyUI.h"
#include "frame/RecordData.h"
#include "frame/SoundTool.h"
#include "progression/InvestItem.h"
#include "progression/InvestUI.h"
#include "tests/economy/MainScreenFixture.h"

namespace tankmerge::test {
namespace {

// Drives the investment desk as a player would: gold and plans are stored first, the main screen
// is booted, the desk is opened, and plans are invested in or collected by taps and slider drags.
// The outcome is read from the stored records, the purse and the texts on screen, which have to
// agree. Whether a plan has matured follows from its stored start and the clock, so the start
// times are chosen relative to the clock's time at boot. The purse can grow by itself while the
// screen runs, so checks on it allow a small margin.
class InvestDeskTest : public MainScreenFixture {
 protected:
  void OpenDesk() {
    ASSERT_TRUE(Tap("//BtnInvest"));
    Frames(1);
    ASSERT_NE(InvestUI::instance.get(), nullptr);
  }
  // A plan invested at a given local time, before the start.
  static void PutPlan(int plan, int gold, const std::string& start) {
    CommonFunc::PutStoreInt(RecordKey::InvestGold(plan), gold);
    CommonFunc::PutStoreStr(RecordKey::InvestStatus(plan), start);
  }
  static std::string Plan(int plan) { return "//Plan" + std::to_string(plan); }
  static bool Shown(const std::string& path) {
    engine::GameObject* o = Find(path);
    // An object that exists inside a closed window counts as not shown, the same as a missing one.
    return o && o->activeInHierarchy();
  }
  // Drags the slider's handle to a screen point and lets go there.
  void SlideTo(engine::Vector2 to) { Drag(ScreenPointOf("//Finger"), to); }
  // Far beyond the track's ends; the callers take only the x and supply their own height.
  static engine::Vector2 FarRight() { return {5000, 0}; }
  static engine::Vector2 FarLeft() { return {-5000, 0}; }
};

TEST_F(InvestDeskTest, TheFullSliderInvestsTheGoldHeldAtOpening) {
  CommonFunc::PutStoreInt("TotalGold", 50000);
  BootScreen();
  OpenDesk();
  const int held = InvestUI::instance->totalGold;
  // A lower bound, because the purse may have grown between the boot and the opening.
  ASSERT_GE(held, 50000);
  Step(3.0f);  // gold earned meanwhile is not offered
  ASSERT_TRUE(Tap(Plan(1) + "/BtnInvest"));
  EXPECT_EQ(TextOf("//InvestSelect/Panel/Num"), "0/" + std::to_string(held));
  SlideTo({ScreenPointOf("//Finger").x + 2000, ScreenPointOf("//Finger").y});
  EXPECT_EQ(TextOf("//InvestSelect/Panel/Num"), std::to_string(held) + "/" + std::to_string(held));
  const int before = TotalGold::totalGold();
  ASSERT_TRUE(Tap("//BtnConfirm"));

  EXPECT_FALSE(Shown("//InvestSelect"));
  EXPECT_EQ(RecordData::GetInvestGold(1), held);
  EXPECT_EQ(RecordData::GetInvestTime(1), RecordTime::NowText());
  EXPECT_EQ(GameData::GetInvestTotalGold(), held);
  // Up to ten gold may have been earned between reading the purse and the tap.
  EXPECT_LE(TotalGold::totalGold(), before - held + 10);
  // The desk takes the purse's new amount after investing, so the next plan is offered only what
  // is left.
  EXPECT_EQ(InvestUI::instance->totalGold, TotalGold::totalGold());
  EXPECT_EQ(TextOf(Plan(1) + "/Info"), "已投:" + std::to_string(held));
  // A running plan shows neither button: it can be neither invested in again nor collected yet.
  EXPECT_FALSE(Shown(Plan(1) + "/BtnInvest"));
  EXPECT_FALSE(Shown(Plan(1) + "/BtnFinish"));
}

TEST_F(InvestDeskTest, DraggingPastEitherEndReportsExactlyNoneOrAll) {
  BootScreen();
  OpenDesk();
  ASSERT_TRUE(Tap(Plan(2) + "/BtnInvest"));
  std::vector<double> reported;
  InvestUI::instance->dp->dragEvent += [&reported](double v) { reported.push_back(v); };
  DragProgress* handle = InvestUI::instance->dp.get();
  const float y = ScreenPointOf("//Finger").y;

  SlideTo({FarRight().x, y});
  ASSERT_FALSE(reported.empty());
  // Compared exactly and not nearly: the ends have to give 1.0 and 0.0 themselves, or a full
  // slider could leave some gold behind.
  EXPECT_EQ(reported.back(), 1.0);
  EXPECT_EQ(handle->rt->localPosition.x, handle->endX);
  EXPECT_EQ(handle->rt->localPosition.y, handle->sanJiaoY);
  EXPECT_EQ(InvestUI::instance->progressImg->fillAmount, 1.0f);

  SlideTo({FarLeft().x, y + 300});  // off the track sideways and up: it stays on its track
  EXPECT_EQ(reported.back(), 0.0);
  EXPECT_EQ(handle->rt->localPosition.x, handle->startX);
  EXPECT_EQ(handle->rt->localPosition.y, handle->sanJiaoY);
  EXPECT_EQ(TextOf("//InvestSelect/Panel/Num"),
            "0/" + std::to_string(InvestUI::instance->totalGold));
}

// The handle stays under the finger from the press on, so the bar's visible ends are exactly none
// and all: a drag that stops on the end of the bar selects every coin held, not the share the
// drag's start-up distance would leave short of it.
TEST_F(InvestDeskTest, TheHandleFollowsTheFingerToTheBarsVisibleEnds) {
  CommonFunc::PutStoreInt("TotalGold", 157075);
  BootScreen();
  OpenDesk();
  ASSERT_TRUE(Tap(Plan(3) + "/BtnInvest"));
  const int held = InvestUI::instance->totalGold;
  engine::GameObject* track = Find("//InvestSelect/Panel/Track");
  ASSERT_NE(track, nullptr);
  const auto* box = static_cast<engine::RectTransform*>(track->transform());
  const auto end = [&](float side) {
    const engine::Vector3 local{side * box->sizeDelta.x / 2, 0, 0};
    return engine::Vector2{ScreenPointOf(box->TransformPoint(local)).x,
                           ScreenPointOf("//Finger").y};
  };
  SlideTo(end(1));
  EXPECT_EQ(TextOf("//InvestSelect/Panel/Num"), std::to_string(held) + "/" + std::to_string(held));
  SlideTo(end(-1));
  EXPECT_EQ(TextOf("//InvestSelect/Panel/Num"), "0/" + std::to_string(held));
  // Half-way along the bar is half the gold, to within a pixel's worth.
  SlideTo({(end(1).x + end(-1).x) / 2, end(1).y});
  EXPECT_NEAR(InvestUI::instance->selectNum, held / 2, held / 500);
}

TEST_F(InvestDeskTest, ConfirmingNothingSaysSoAndCancelLeavesThePlanIdle) {
  BootScreen();
  OpenDesk();
  ASSERT_TRUE(Tap(Plan(3) + "/BtnInvest"));
  ASSERT_TRUE(Tap("//BtnConfirm"));
  EXPECT_EQ(Journal("notice"), (std::vector<std::string>{"请选择投入金币数量"}));
  // Confirming zero gold leaves the window open for another choice; Cancel is what closes it.
  EXPECT_TRUE(Shown("//InvestSelect"));
  ASSERT_TRUE(Tap("//BtnCancel"));
  EXPECT_FALSE(Shown("//InvestSelect"));
  // An empty start time is what marks a plan as idle.
  EXPECT_TRUE(RecordData::GetInvestTime(3).empty());
  EXPECT_EQ(TextOf(Plan(3) + "/Info"), "已投:0");
  EXPECT_TRUE(Shown(Plan(3) + "/BtnInvest"));
}

TEST_F(InvestDeskTest, AOneDayPlanCountsDownFromTheClockAndItsBarFills) {
  PutPlan(1, 1000, "2027-01-05 09:59:59");  // a second ago
  BootScreen();
  OpenDesk();
  Step(1.05f);
  // The plan had run for one second and a little over one more passes: 86400 - 2 = 86398 seconds,
  // which is 23 hours, 59 minutes and 58 seconds.
  EXPECT_EQ(TextOf(Plan(1) + "/Bar/Time"), "23小时 59分 58秒");
  const float fill = Find(Plan(1) + "/Bar/Fill")->GetComponent<engine::Image>()->fillAmount;
  EXPECT_GT(fill, 0.0f);
  // Two seconds of a day fill about 0.00002 of the bar, so it is above zero but far below this
  // bound.
  EXPECT_LT(fill, 0.001f);
  // Time passes with the desk closed; the next opening counts from the clock.
  ASSERT_TRUE(Tap("//InvestUI/BtnBack"));
  engine::WallClock::Advance(12 * 3600);
  OpenDesk();
  Step(0.05f);
  // Twelve hours later 43198 seconds are left. The countdown comes from the stored start, so
  // closing the desk does not pause it.
  EXPECT_EQ(TextOf(Plan(1) + "/Bar/Time"), "11小时 59分 58秒");
}

TEST_F(InvestDeskTest, TheRemainingTimeLeavesOutWhatIsZero) {
  // 90061 is 86400 + 3600 + 60 + 1, one of each unit. Days, hours and minutes bring a space after
  // them, so a text without seconds ends in one.
  const std::pair<int, const char*> cases[] = {
      {90061, "1天 1小时 1分 1秒"},
      {86400, "1天 "},
      {86399, "23小时 59分 59秒"},
      {3600, "1小时 "},
      {61, "1分 1秒"},
      {59, "59秒"},
      {172800 + 60, "2天 1分 "},
  };
  for (auto [seconds, text] : cases) EXPECT_EQ(InvestItem::RemainText(seconds), text) << seconds;
}

TEST_F(InvestDeskTest, ExactlyAtItsEndAPlanHasMatured) {
  PutPlan(1, 1000, "2027-01-04 10:00:00");
  PutPlan(3, 1000, "2027-01-04 10:00:01");  // five days: far from done
  BootScreen();
  OpenDesk();
  EXPECT_TRUE(Shown(Plan(1) + "/BtnFinish"));
  EXPECT_EQ(TextOf(Plan(1) + "/Info"), "本息:1400");
  EXPECT_EQ(Find(Plan(1) + "/Bar/Fill")->GetComponent<engine::Image>()->fillAmount, 1.0f);
  EXPECT_FALSE(Shown(Plan(3) + "/BtnFinish"));
}

TEST_F(InvestDeskTest, CollectingPaysPrincipalAndInterestAndEmptiesThePlan) {
  PutPlan(2, 1000, "2027-01-01 10:00:00");
  BootScreen();
  OpenDesk();
  EXPECT_EQ(TextOf(Plan(2) + "/Info"), "本息:2100");
  const int before = TotalGold::totalGold();
  ASSERT_TRUE(Tap(Plan(2) + "/BtnFinish"));
  EXPECT_GE(TotalGold::totalGold(), before + 2100);
  EXPECT_LE(TotalGold::totalGold(), before + 2100 + 10);
  EXPECT_EQ(CommonFunc::GetStoreStr(RecordKey::InvestStatus(2)), "");
  EXPECT_EQ(CommonFunc::GetStoreInt(RecordKey::InvestGold(2)), 0);
  EXPECT_TRUE(Shown(Plan(2) + "/BtnInvest"));
  EXPECT_EQ(TextOf(Plan(2) + "/Info"), "已投:0");

  EXPECT_TRUE(Shown("//RewardGold"));
  EXPECT_EQ(TextOf("//RewardGold/Panel/TextRoot/Text"), "收益率 110%\n金币 +2100");
  EXPECT_EQ(SoundCount("reward"), 1);
  // The amount rises into view a moment later.
  EXPECT_FALSE(Shown("//RewardGold/Panel/TextRoot/Text"));
  Step(0.6f);
  EXPECT_TRUE(Shown("//RewardGold/Panel/TextRoot/Text"));
  EXPECT_NEAR(Find("//RewardGold/Panel/TextRoot/Text")->transform()->localPosition.y, 80, 0.01f);
  ASSERT_TRUE(Tap("//RewardGold/Dim"));
  EXPECT_FALSE(Shown("//RewardGold"));
  EXPECT_EQ(Find("//RewardGold/Panel/TextRoot/Text")->transform()->localPosition,
            (engine::Vector3{-80, 0, 0}));
}

// A seed whose first draw for the gamble is the rate wanted.
std::uint32_t SeedDrawing(int rate) {
  // The loop ends only on a hit, so the rate asked for must be one the gamble can draw, from -15
  // to 49.
  for (std::uint32_t seed = 0;; ++seed) {
    engine::Random::Seed(seed);
    if (engine::Random::Range(InvestUI::LowRate, InvestUI::HighRate) == rate) return seed;
  }
}

TEST_F(InvestDeskTest, TheGamblePaysItsDrawnRateEvenALoss) {
  PutPlan(5, 1000, "2027-01-01 10:00:00");
  BootScreen();
  OpenDesk();
  EXPECT_EQ(TextOf(Plan(5) + "/Info"), "本息:1170");  // the table's rate until the draw
  // The search has used up the seed's first draw, so the seed is set again here. The tap then has
  // to make the first draw after it.
  engine::Random::Seed(SeedDrawing(-15));
  const int before = TotalGold::totalGold();
  ASSERT_TRUE(Tap(Plan(5) + "/BtnFinish"));
  // The drawn -15 % replaces the table's 17 %: 1000 - 150 = 850, less than was put in.
  EXPECT_GE(TotalGold::totalGold(), before + 850);
  EXPECT_LE(TotalGold::totalGold(), before + 850 + 10);
  EXPECT_EQ(TextOf("//RewardGold/Panel/TextRoot/Text"), "收益率 -15%\n金币 +850");
}

TEST_F(InvestDeskTest, DrawnRatesCoverTheWholeRangeAndNothingElse) {
  engine::Random::Seed(7);
  // One slot for each rate from -15 to 49, which makes 49 + 15 + 1 = 65.
  std::vector<bool> seen(65, false);
  // 5000 draws are about 77 for each rate, and the fixed seed makes every run draw the same ones.
  for (int i = 0; i < 5000; ++i) {
    int r = engine::Random::Range(InvestUI::LowRate, InvestUI::HighRate);
    ASSERT_GE(r, -15);
    ASSERT_LE(r, 49);
    // Shifted by 15, the rate -15 lands in slot 0 and 49 in slot 64.
    seen[static_cast<size_t>(r + 15)] = true;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
  engine::Random::Seed(7);
  const int first = engine::Random::Range(-15, 49);
  engine::Random::Seed(7);
  EXPECT_EQ(engine::Random::Range(-15, 49), first);
}

TEST_F(InvestDeskTest, LargePrincipalsPayInSixtyFourBitsUpToTheGoldLimit) {
  // 30,000,000 at 100 %: the 32-bit product of principal and rate would have wrapped.
  EXPECT_EQ(InvestItem::PayoutOf(30000000, 100), 60000000);
  // Principal and interest would be 4,000,000,000, more than an int holds, so the payout stops at
  // the largest int.
  EXPECT_EQ(InvestItem::PayoutOf(2000000000, 100), INT_MAX);
  EXPECT_EQ(InvestItem::PayoutOf(1000, -15), 850);
  // 999 x 6 / 100 is 59.94, of which 59 is paid: 999 + 59 = 1058.
  EXPECT_EQ(InvestItem::PayoutOf(999, 6), 1058);  // interest truncated
  EXPECT_EQ(InvestItem::PayoutOf(1000, 0), 1000);
}

TEST_F(InvestDeskTest, AStartTimeThatDoesNotParseMaturesAtOnceAndIsReported) {
  PutPlan(4, 500, "yesterday-ish");
  BootScreen();
  OpenDesk();
  EXPECT_TRUE(Shown(Plan(4) + "/BtnFinish"));
  EXPECT_EQ(TextOf(Plan(4) + "/Info"), "本息:2000");
  bool reported = false;
  for (const auto& w : warnings) {
    reported |=
        w.find("plan 4") != std::string::npos && w.find("yesterday-ish") != std::string::npos;
  }
  EXPECT_TRUE(reported);
  const int before = TotalGold::totalGold();
  ASSERT_TRUE(Tap(Plan(4) + "/BtnFinish"));
  EXPECT_GE(TotalGold::totalGold(), before + 2000);
  EXPECT_EQ(RecordData::GetInvestGold(4), 0);
}

TEST_F(InvestDeskTest, InvestingAddsToTheInvestedTotalAndItsMedals) {
  CommonFunc::PutStoreInt("TotalGold", 2000);
  // Half of at least 2000 gold is at least 1000, which lifts this total to 10,000,000 or slightly
  // more. There medal 3 is finished and medal 7 is not.
  CommonFunc::PutStoreInt(RecordKey::InvestTotalGold, 9999000);
  BootScreen();
  OpenDesk();
  EXPECT_TRUE(SoundTool::isMuteMain);
  ASSERT_TRUE(Tap(Plan(6) + "/BtnInvest"));
  // Sets the share directly, so the amount does not depend on where a drag would end.
  InvestUI::instance->SetProgressVal(0.5);
  ASSERT_TRUE(Tap("//BtnConfirm"));
  const int invested = RecordData::GetInvestGold(6);
  EXPECT_GE(invested, 1000);
  EXPECT_EQ(GameData::GetInvestTotalGold(), 9999000 + invested);
  EXPECT_TRUE(GameData::GetMedalFinish(3));
  EXPECT_FALSE(GameData::GetMedalFinish(7));
  ASSERT_TRUE(Tap("//InvestUI/BtnBack"));
  // The flag was set while the desk was open, and leaving through the back button has to clear it.
  EXPECT_FALSE(SoundTool::isMuteMain);
}

}  // namespace
}  // namespace tankmerge::test
