// The gold purse on the main screen: its beat, the gold paid for the time away, spending and
// earning with and without its display, and the coin's pulse.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>
#include <vector>

#include "economy/TotalGold.h"
#include "engine/core/Object.h"
#include "engine/store/StoreTransaction.h"
#include "tests/economy/MainScreenFixture.h"
#include "widgets/CommonFunc.h"

namespace tankmerge::test {
namespace {

class TotalGoldTest : public MainScreenFixture {
 protected:
  static std::string Shown() { return TextOf("//GoldPanel/NumTxt"); }
  static int StoredGold() { return Stored("TotalGold"); }

  // A new program start on the current store, with a purse and a last start time stored.
  void StartWith(int storedGold, const std::string& lastStart) {
    CommonFunc::PutStoreInt("TotalGold", storedGold);
    CommonFunc::PutStoreStr("LastLoginTime", lastStart);
    TotalGold::ResetToProgramStart();
    engine::Audio::Headless()->ClearPlays();
    ASSERT_NE(Restart(), nullptr);
    Frames(1);
  }
};

TEST_F(TotalGoldTest, FirstStartShowsTheNewPurseAndEachBeatAddsTen) {
  BootScreen();
  EXPECT_EQ(Shown(), "10000");
  EXPECT_EQ(StoredGold(), 10000);
  EXPECT_EQ(TotalGold::totalGold(), 10010);  // the shown and stored value trails by one beat
  EXPECT_EQ(CommonFunc::GetStoreStr("LastLoginTime"), "2027-01-05 10:00:00");

  Step(1.0f);
  EXPECT_EQ(Shown(), "10010");
  EXPECT_EQ(StoredGold(), 10010);
  Step(3.0f);
  EXPECT_EQ(Shown(), "10040");
  EXPECT_EQ(StoredGold(), 10040);
  EXPECT_EQ(TotalGold::totalGold(), 10050);
}

TEST_F(TotalGoldTest, TimeAwayPaysItsWholeDaysUpToAWeek) {
  struct Case {
    const char* away;
    const char* lastStart;
    int paid;
  };
  const std::vector<Case> cases = {
      {"30 minutes", "2027-01-05 09:30:00", 0},
      {"2 days 23 hours", "2027-01-02 11:00:00", 2 * 86400},
      {"7 days", "2026-12-29 10:00:00", 604800},
      {"8 days", "2026-12-28 10:00:00", 604800},
      {"40 days", "2026-11-26 10:00:00", 604800},
      {"clock moved back 5 hours", "2027-01-05 15:00:00", 0},
      {"clock moved back 1 day 5 hours", "2027-01-06 15:00:00", -86400},
      // Taken back as it is paid: a week's worth at most.
      {"clock moved back 7 days", "2027-01-12 10:00:00", -604800},
      {"clock moved back a year", "2028-01-05 10:00:00", -604800},
  };
  BootScreen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.away);
    StartWith(1000000, c.lastStart);
    // The payment's own show-and-store step added one beat, and the first beat one more.
    EXPECT_EQ(StoredGold(), 1000000 + c.paid + 10);
    EXPECT_EQ(Shown(), std::to_string(1000000 + c.paid + 10));
    EXPECT_EQ(CommonFunc::GetStoreStr("LastLoginTime"), "2027-01-05 10:00:00");
    // The game is less than a second old: the payment neither pulses nor sounds.
    EXPECT_EQ(SoundCount("gold_add"), 0);
  }
}

TEST_F(TotalGoldTest, AClockMovedBackTakesNoMoreThanThePurseHoldsAndSaysSo) {
  BootScreen();
  StartWith(300000, "2028-01-05 10:00:00");
  // Emptied, not driven below zero; then the payment's beat step and the first beat.
  EXPECT_EQ(StoredGold(), 10);
  EXPECT_EQ(TotalGold::totalGold(), 20);
  ASSERT_EQ(WarningsWith("days ahead of the clock").size(), 1u);
  EXPECT_NE(WarningsWith("days ahead of the clock")[0].find("taking 300000"), std::string::npos);
}

// What a clock moved back took is told at the purse, never taken in silence; under a day back
// takes nothing and says nothing, and a return after days away still tells its pay.
TEST_F(TotalGoldTest, ANoticeTellsWhatAClockMovedBackTook) {
  struct Case {
    const char* what;
    int purse;
    const char* lastStart;
    std::vector<std::string> notices;
  };
  const std::vector<Case> cases = {
      {"2 days back", 1000000, "2027-01-07 10:00:00", {"设备时钟被调回了 2 天,扣除金币 172800"}},
      {"a year back, a small purse",
       300000,
       "2028-01-05 10:00:00",
       {"设备时钟被调回了 365 天,扣除金币 300000"}},
      {"5 hours back", 1000000, "2027-01-05 15:00:00", {}},
      {"3 days away", 1000000, "2027-01-02 10:00:00", {"离开 3 天,获得金币 259200"}},
  };
  BootScreen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = Journal("notice").size();
    StartWith(c.purse, c.lastStart);
    const std::vector<std::string> all = Journal("notice");
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
              c.notices);
  }
}

// The process's local time zone, for one test; restored afterwards.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

TEST_F(TotalGoldTest, DaysAwayAreCalendarDaysAcrossAClockChange) {
  ScopedTimeZone newYork("America/New_York");
  struct Case {
    const char* change;
    engine::LocalDateTime now;
    const char* lastStart;
    int days;
  };
  const std::vector<Case> cases = {
      // 47 hours pass, but the calendar moved two days.
      {"clocks forward on 2027-03-14", {2027, 3, 14, 10, 0, 0}, "2027-03-12 10:00:00", 2},
      // 48.5 hours pass, but the calendar moved one day and 23.5 hours.
      {"clocks back on 2027-11-07", {2027, 11, 7, 9, 30, 0}, "2027-11-05 10:00:00", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    engine::WallClock::Set(engine::WallClock::FromLocal(c.now));
    StartWith(1000000, c.lastStart);
    EXPECT_EQ(StoredGold(), 1000000 + c.days * 86400 + 10);
    EXPECT_EQ(CommonFunc::GetStoreStr("LastLoginTime"), engine::WallClock::Format(c.now));
  }
}

TEST_F(TotalGoldTest, AStartTimeThatIsNotADateCountsAsAFirstStart) {
  BootScreen();
  StartWith(50000, "昨天早上");
  EXPECT_EQ(StoredGold(), 50000);  // no offline pay, only the first beat
  EXPECT_EQ(TotalGold::totalGold(), 50010);
  EXPECT_EQ(CommonFunc::GetStoreStr("LastLoginTime"), "2027-01-05 10:00:00");
  std::vector<std::string> said = WarningsWith("LastLoginTime");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("昨天早上"), std::string::npos) << said[0];

  Step(2.0f);  // and the beat goes on
  EXPECT_EQ(StoredGold(), 50020);
}

TEST_F(TotalGoldTest, AStoredPurseOfZeroOrLessStartsAgainFromANewPurse) {
  BootScreen();
  for (int stored : {0, -500, 1}) {
    SCOPED_TRACE(stored);
    StartWith(stored, "");
    EXPECT_EQ(StoredGold(), stored >= 1 ? stored : 10000);
  }
}

TEST_F(TotalGoldTest, SpendingAndEarningRunTheBeatsStepWhileThePurseIsShown) {
  BootScreen();
  Step(1.5f);
  const int shown = std::stoi(Shown());
  ASSERT_EQ(TotalGold::totalGold(), shown + 10);

  TotalGold::CostGold(500);
  EXPECT_EQ(Shown(), std::to_string(shown - 500 + 10));
  EXPECT_EQ(StoredGold(), shown);  // outside an action the purse stores at the frame's end
  Frames(1);
  EXPECT_EQ(StoredGold(), shown - 500 + 10);
  EXPECT_EQ(TotalGold::totalGold(), shown - 500 + 20);

  TotalGold::AddGold(100);
  EXPECT_EQ(Shown(), std::to_string(shown - 500 + 20 + 100));
  EXPECT_EQ(TotalGold::totalGold(), shown - 500 + 20 + 100 + 10);

  // Inside an action, the total is stored with the action.
  {
    engine::StoreTransaction purchase;
    TotalGold::CostGold(20);
    EXPECT_EQ(StoredGold(), shown - 500 + 20 + 100 + 10 - 20);
  }
}

TEST_F(TotalGoldTest, WithoutItsDisplayThePurseStoresItsTotalAsItIs) {
  BootScreen();
  Step(1.5f);
  engine::Object::DestroyImmediate(Find("//GoldPanel"));
  ASSERT_FALSE(TotalGold::instance);
  const int total = TotalGold::totalGold();

  TotalGold::CostGold(300);
  EXPECT_EQ(StoredGold(), total - 300);
  TotalGold::AddGold(50);
  EXPECT_EQ(StoredGold(), total - 250);
  EXPECT_EQ(TotalGold::totalGold(), total - 250);
  EXPECT_EQ(SoundCount("gold_add"), 0);

  Step(3.0f);  // the beat went with the display
  EXPECT_EQ(StoredGold(), total - 250);
}

TEST_F(TotalGoldTest, TwoEarningsWithinASecondPulseAndSoundOnce) {
  BootScreen();
  Step(1.5f);
  engine::Transform* coin = Find("//GoldPanel/Coin")->transform();
  const int before = TotalGold::totalGold();

  TotalGold::AddGold(5);
  TotalGold::AddGold(7);
  EXPECT_EQ(TotalGold::totalGold(), before + 5 + 10 + 7 + 10);
  EXPECT_EQ(SoundCount("gold_add"), 1);
  Step(0.1f);
  EXPECT_NEAR(coin->localScale.x, 1.5f, 0.05f);
  Step(0.15f);
  EXPECT_NEAR(coin->localScale.x, 1.0f, 0.01f);

  Step(0.6f);  // still within the second of the first pulse
  TotalGold::AddGold(1);
  EXPECT_EQ(SoundCount("gold_add"), 1);
  Step(0.3f);
  TotalGold::AddGold(1);
  EXPECT_EQ(SoundCount("gold_add"), 2);
}

}  // namespace
}  // namespace tankmerge::test
