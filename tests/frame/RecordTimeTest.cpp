// The date-time texts of the records: written in local time from the game's wall clock, read
// back to the same moment, and a text that is not a date-time reported to the caller.
#include "frame/GameData.h"
#include "frame/RecordData.h"
#include "tests/frame/RecordStoreFixture.h"

namespace tankmerge::test {
namespace {

using engine::KeyValueStore;

TEST_F(RecordStoreTest, LoginAndInvestTimesReadBackAsTheMomentWritten) {
  const std::int64_t now = engine::WallClock::Now();
  GameData::SetLastLoginTime();
  RecordData::SetInvestTime(3, RecordTime::NowText());
  EXPECT_EQ(GameData::GetLastLoginTime(), "2027-01-05 10:00:00");

  engine::WallClock::Advance(90061);  // a day, an hour, a minute and a second later
  ReopenStore();
  for (const RecordTime::Reading& reading :
       {GameData::ReadLastLoginTime(), RecordData::ReadInvestTime(3)}) {
    EXPECT_FALSE(reading.IsEmpty());
    ASSERT_TRUE(reading.moment.has_value()) << reading.error;
    EXPECT_EQ(*reading.moment, now);
    EXPECT_EQ(engine::WallClock::Now() - *reading.moment, 90061);
    EXPECT_EQ(reading.error, "");
  }
  EXPECT_EQ(RecordTime::NowText(), "2027-01-06 11:01:01");
}

TEST_F(RecordStoreTest, NothingStoredIsEmptyNotAFailure) {
  RecordTime::Reading reading = GameData::ReadLastLoginTime();
  EXPECT_TRUE(reading.IsEmpty());
  EXPECT_FALSE(reading.moment.has_value());
  EXPECT_EQ(reading.error, "");
}

TEST_F(RecordStoreTest, ATextThatIsNoDateTimeIsAFailureNamingKeyAndText) {
  const std::vector<std::string> texts = {
      "garbage",
      "2027-01-05",
      "2027-01-05T10:00:00",
      "2027-13-01 10:00:00",
      "2027-02-29 10:00:00",
      "2027-01-05 24:00:00",
      " 2027-01-05 10:00:00",
      "1/5/2027 10:00:00 AM",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    KeyValueStore::SetString("LastLoginTime", text);
    KeyValueStore::SetString("InvestStatus4", text);
    for (auto [reading, key] : {std::pair{GameData::ReadLastLoginTime(), "LastLoginTime"},
                                std::pair{RecordData::ReadInvestTime(4), "InvestStatus4"}}) {
      EXPECT_FALSE(reading.IsEmpty());
      EXPECT_FALSE(reading.moment.has_value());
      EXPECT_EQ(reading.text, text);
      EXPECT_NE(reading.error.find(key), std::string::npos) << reading.error;
      EXPECT_NE(reading.error.find(engine::Log::Quote(text)), std::string::npos) << reading.error;
    }
    // The stored text is left as it was.
    EXPECT_EQ(GameData::GetLastLoginTime(), text);
  }
}

}  // namespace
}  // namespace tankmerge::test
