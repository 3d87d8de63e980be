// The local wall clock behind offline gold and investments: tests set it and move it, and it
// runs on with game time.
#include "engine/time/WallClock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "tests/engine/core/SceneFixture.h"

namespace engine {
namespace {

using test::SceneFixture;

class WallClockTest : public SceneFixture {
 protected:
  // A set clock outlives Runtime::Reset, so without this the next test would start with this
  // test's time.
  void TearDown() override {
    WallClock::UseSystemClock();
    SceneFixture::TearDown();
  }
};

TEST_F(WallClockTest, ASetClockRunsWithGameTimeAndMovesWhenTold) {
  const std::int64_t start = 1'800'000'000;
  WallClock::Set(start);
  EXPECT_EQ(WallClock::Now(), start);
  Frames(120);
  // 120 frames of 1/60 s are two seconds of game time.
  EXPECT_EQ(WallClock::Now(), start + 2);
  WallClock::Advance(3600);
  EXPECT_EQ(WallClock::Now(), start + 3602);
  WallClock::Advance(-86400);
  EXPECT_EQ(WallClock::Now(), start + 3602 - 86400);
  // 60 frames of half a second add 30 s, so 3602 becomes 3632, with the day taken off before still
  // in effect.
  Frames(60, 0.5f);
  EXPECT_EQ(WallClock::Now(), start + 3632 - 86400);
  WallClock::Set(start);
  EXPECT_EQ(WallClock::Now(), start) << "setting again starts from the new moment";
  EXPECT_EQ(WallClock::NowLocal(), WallClock::ToLocal(start));
}

// A moment whose record text the next start could not read back is never shown: past the year
// 9999, before the year 1, or past what the seconds can hold.
TEST_F(WallClockTest, TheClockStaysWithinTheYearsItsTextsCanSay) {
  const std::int64_t last = WallClock::Latest();
  EXPECT_EQ(WallClock::Format(WallClock::ToLocal(last)), "9999-12-31 23:59:59");
  EXPECT_EQ(WallClock::Format(WallClock::ToLocal(WallClock::Earliest())), "0001-01-01 00:00:00");
  EXPECT_TRUE(WallClock::Set(last - 10));
  EXPECT_FALSE(WallClock::Advance(11));
  // Added to the current time this would overflow 64 bits, so the range has to be checked without
  // relying on the plain sum.
  EXPECT_FALSE(WallClock::Advance(INT64_MAX));
  EXPECT_EQ(WallClock::Now(), last - 10) << "a refused move leaves the clock where it was";
  EXPECT_TRUE(WallClock::Advance(10));
  EXPECT_EQ(WallClock::Now(), last);
  EXPECT_FALSE(WallClock::Set(last + 1));
  EXPECT_FALSE(WallClock::Set(INT64_MIN));
  EXPECT_EQ(WallClock::Now(), last);
  // From 0, adding INT64_MIN does not overflow, so the next refusal is due to the lower limit of
  // the range alone.
  EXPECT_TRUE(WallClock::Set(0));
  EXPECT_FALSE(WallClock::Advance(INT64_MIN));
  EXPECT_EQ(WallClock::Now(), 0);
}

TEST_F(WallClockTest, ASetClockKeepsRunningAcrossARestart) {
  // A scripted `restart` ends the run and starts game time again; the clock must not jump back.
  const std::int64_t start = 1'800'000'000;
  WallClock::Set(start);
  Frames(150);  // 2.5 s
  Runtime::Reset();
  // Now gives whole seconds: 2.5 s of running shows as 2, while the half second is kept inside the
  // clock.
  EXPECT_EQ(WallClock::Now(), start + 2);
  Frames(30);
  // 30 more frames add 0.5 s to the kept half, which makes 3 s. Had the restart dropped the
  // fraction, this would still read 2.
  EXPECT_EQ(WallClock::Now(), start + 3) << "the half second before the restart still counts";
  Runtime::Reset();
  Runtime::Reset();
  // Resets with no frames between them must not count the earlier run's time a second time.
  EXPECT_EQ(WallClock::Now(), start + 3);
}

TEST_F(WallClockTest, TheSystemClockCanBeMovedToo) {
  WallClock::UseSystemClock();
  // Real time passes during the test, so the moved clock is held between a reading taken before it
  // and one taken after, and a second that ticks over does no harm.
  std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
  WallClock::Advance(7 * 86400);
  std::int64_t now = WallClock::Now();
  std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
  EXPECT_GE(now, before + 7 * 86400);
  EXPECT_LE(now, after + 7 * 86400);
}

// The expected value is compared for good texts alone, so the bad ones leave it empty.
struct ParseCase {
  const char* text;
  bool good;
  LocalDateTime expected;
};

// The good cases allow dashes or slashes, but not a mix of both. The leap days cover the century
// rule: 2000 has a February 29 and 2100 has none. The bad ones step just outside each range, such
// as month 13, hour 24 or second 60, or break the fixed width with a missing digit, a sign or a
// space at either end.
TEST_F(WallClockTest, ParseTakesOnlyRealMomentsInTheGamesForm) {
  const ParseCase cases[] = {
      {"2027-01-05 10:00:00", true, {2027, 1, 5, 10, 0, 0}},
      {"2027/01/05 10:00:00", true, {2027, 1, 5, 10, 0, 0}},
      {"2028-02-29 00:00:00", true, {2028, 2, 29, 0, 0, 0}},
      {"2000-02-29 23:59:59", true, {2000, 2, 29, 23, 59, 59}},
      {"2027-12-31 23:59:59", true, {2027, 12, 31, 23, 59, 59}},
      {"2027-02-29 00:00:00", false, {}},
      {"2100-02-29 00:00:00", false, {}},
      {"2027-13-01 10:00:00", false, {}},
      {"2027-00-10 10:00:00", false, {}},
      {"2027-04-31 10:00:00", false, {}},
      {"2027-01-00 10:00:00", false, {}},
      {"2027-01-05 24:00:00", false, {}},
      {"2027-01-05 10:60:00", false, {}},
      {"2027-01-05 10:00:60", false, {}},
      {"", false, {}},
      {"garbage", false, {}},
      {"garbage that is 19c", false, {}},
      {"2027/01-05 10:00:00", false, {}},
      {"2027-1-5 10:00:00", false, {}},
      {"2027-01-05T10:00:00", false, {}},
      {"2027-01-05 10:00", false, {}},
      {" 2027-01-05 10:00:00", false, {}},
      {"2027-01-05 10:00:00 ", false, {}},
      {"+027-01-05 10:00:00", false, {}},
      {"2027-01-05 10:0a:00", false, {}},
  };
  for (const auto& c : cases) {
    auto parsed = WallClock::Parse(c.text);
    EXPECT_EQ(parsed.has_value(), c.good) << "'" << c.text << "'";
    // The second test avoids reading an empty result when a good text was refused, which the line
    // above has already reported.
    if (c.good && parsed) {
      EXPECT_EQ(*parsed, c.expected) << c.text;
    }
  }
}

TEST_F(WallClockTest, FormatAndParseRoundTrip) {
  for (const char* text : {"2027-01-05 10:00:00", "1999-12-31 23:59:59", "2028-02-29 12:34:56",
                           "2030-07-01 09:05:07"}) {
    auto parsed = WallClock::Parse(text);
    // Stops the test here, because the lines below read the parsed value.
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(WallClock::Format(*parsed), text);
    // Through seconds since the epoch and back, in the local zone (midday: no daylight-saving gap).
    EXPECT_EQ(WallClock::ToLocal(WallClock::FromLocal(*parsed)), *parsed) << text;
  }
  WallClock::Set(WallClock::FromLocal(*WallClock::Parse("2027-01-05 10:00:00")));
  // 5400 frames of one second each move the clock from 10:00 to 11:30.
  Frames(90 * 60, 1.0f);  // an hour and a half
  EXPECT_EQ(WallClock::Format(WallClock::NowLocal()), "2027-01-05 11:30:00");
}

}  // namespace
}  // namespace engine
