// A save code carries every record, whole numbers and texts alike, and refuses anything that is
// not a sound code of this game's version.
#include "base/SaveCode.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/store/KeyValueStore.h"

namespace tankmerge::test {
namespace {

using Entry = engine::KeyValueStore::Entry;

// The text member keeps its default, which Same also compares.
Entry Int(std::string key, int value) {
  Entry e;
  e.key = std::move(key);
  e.isInt = true;
  e.intValue = value;
  return e;
}

// Leaves isInt and intValue at Entry's defaults, so this relies on a default entry counting as a
// text.
Entry Text(std::string key, std::string text) {
  Entry e;
  e.key = std::move(key);
  e.text = std::move(text);
  return e;
}

// Compares position by position, so the same records in another order count as different.
bool Same(const SaveCode::Records& a, const SaveCode::Records& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].key != b[i].key || a[i].isInt != b[i].isInt || a[i].intValue != b[i].intValue ||
        a[i].text != b[i].text) {
      return false;
    }
  }
  return true;
}

// Covers both ends of the int range, an empty text, and a text with quotes, a newline and
// non-ASCII characters. The keys stand in ascending byte order, capitals before lowercase. The
// store test compares KeyValueStore::All() with this list by position, so a new entry must go
// where All() would return it.
const SaveCode::Records kRecords = {
    Int("LastPassLevel", 7),  Int("LevelWinCount", 9),   Text("Name", "坦克 \"一号\"\n"),
    Int("Negative", INT_MIN), Int("TotalGold", INT_MAX), Text("empty", ""),
};

TEST(SaveCode, EveryRecordComesBackAndTheSummarySaysWhatThePlayerHas) {
  // The empty list has to survive the round trip as well.
  for (const SaveCode::Records& records : {kRecords, SaveCode::Records{}}) {
    const std::string code = SaveCode::Write(records);
    EXPECT_EQ(code.find_first_of("\n\r "), std::string::npos) << "one line, no spaces";
    SaveCode::Records back;
    std::string error;
    // The added newline checks that a code pasted with a trailing line break is still accepted.
    ASSERT_TRUE(SaveCode::Read(code + "\n", back, error)) << error;
    EXPECT_TRUE(Same(back, records));
  }
  // Gold comes from TotalGold, the highest level from LastPassLevel and the wins from
  // LevelWinCount; the record count takes in all entries, including those the summary does not
  // otherwise use.
  const SaveCode::Summary summary = SaveCode::Summarize(kRecords);
  EXPECT_EQ(summary.gold, INT_MAX);
  EXPECT_EQ(summary.highestLevel, 7);
  EXPECT_EQ(summary.levelsWon, 9);
  EXPECT_EQ(summary.records, kRecords.size());
}

// The highest tank: the highest merged, or the highest standing on the board before any merge;
// the formation's and reserve's keys, which hold other numbers, do not count.
TEST(SaveCode, TheSummarysHighestTankIsTheMergedOrTheBoardsHighest) {
  // The fourth case has 2 merged but a 5 on the board, so the larger wins. The last case gives 0
  // because none of its keys qualifies: one merely contains "stage", two have no number after it,
  // and stage4 holds a text instead of an int.
  struct Case {
    SaveCode::Records records;
    int highest;
  } cases[] = {
      {{}, 0},
      {{Int("stage1", 1), Int("stage12", 3)}, 3},
      {{Int("TankUnlockedLevel", 6), Int("stage2", 4)}, 6},
      {{Int("TankUnlockedLevel", 2), Int("stage7", 5)}, 5},
      {{Int("buzhengstage3", 9), Int("stagex", 8), Int("stage", 8), Text("stage4", "7")}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SaveCode::Summarize(c.records).highestTank, c.highest) << SaveCode::Write(c.records);
  }
}

TEST(SaveCode, ACutAlteredForeignOrNewerCodeIsRefusedWithWhy) {
  const std::string code = SaveCode::Write(kRecords);
  std::string altered = code;
  // Index 20 lies beyond the eight characters of "TMSAVE1.", so the tag stays intact. Choosing
  // between A and B guarantees that the character really changes.
  altered[20] = altered[20] == 'A' ? 'B' : 'A';
  std::string newer = code;
  // Swaps only the seven-character version tag; the rest of the code stays as written.
  newer.replace(0, 7, "TMSAVE2");
  // Losing even the last character must read as cut short, while changing it at full length must
  // read as damaged. A bare tag of seven characters is cut short too, not foreign.
  struct Case {
    std::string code;
    const char* why;
    SaveCode::Fault fault;
  } cases[] = {
      {"", "not a save code", SaveCode::Fault::Foreign},
      {"hello", "not a save code", SaveCode::Fault::Foreign},
      {"TMSAVEx.abcd.0123456789abcdef", "not a save code", SaveCode::Fault::Foreign},
      {code.substr(0, code.size() / 2), "cut short", SaveCode::Fault::CutShort},
      {code.substr(0, code.size() - 1), "cut short", SaveCode::Fault::CutShort},
      {code.substr(0, 7), "cut short", SaveCode::Fault::CutShort},
      {altered, "damaged", SaveCode::Fault::Damaged},
      {code.substr(0, code.size() - 1) + (code.back() == '0' ? "1" : "0"), "damaged",
       SaveCode::Fault::Damaged},
      {newer, "newer version", SaveCode::Fault::Newer},
      // Sealed with the right checksum, yet no records of this game inside.
      {"TMSAVE1.!!!!.15555137b56b3ed2", "holds no records", SaveCode::Fault::Damaged},
      {"TMSAVE1.WzFd.dc62d989ad03e369", "holds no records", SaveCode::Fault::Damaged},
      {"TMSAVE1.eyJhIjoxLjV9.fc6b89428dcef2a5", "'a' is neither", SaveCode::Fault::Damaged},
      {"TMSAVE1.eyJhIjp0cnVlfQ==.68409a89a01602b1", "'a' is neither", SaveCode::Fault::Damaged},
      {"TMSAVE1.eyJhIjo0Mjk0OTY3Mjk2fQ==.dd3d5297bf013830", "'a' is neither",
       SaveCode::Fault::Damaged},
  };
  for (const Case& c : cases) {
    // Starts with one record, so the size check below would notice a refused read that cleared the
    // list or added to it.
    SaveCode::Records records = {Int("kept", 1)};
    std::string error;
    // None is not expected by any case, so Read has to set the fault itself.
    SaveCode::Fault fault = SaveCode::Fault::None;
    EXPECT_FALSE(SaveCode::Read(c.code, records, error, &fault)) << c.code;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.code << ": " << error;
    EXPECT_EQ(fault, c.fault) << c.code;
    EXPECT_EQ(records.size(), 1u) << "a refused code gives nothing";
  }
}

TEST(SaveCode, ReplacingTheStoreLeavesExactlyTheCodesRecords) {
  engine::KeyValueStore::Close();
  engine::KeyValueStore::DeleteAll();
  // Neither this key nor LastLoginTime is in kRecords, so a replacement that merely merged would
  // leave them behind and fail the comparison.
  engine::KeyValueStore::SetInt("stage1", 4);
  engine::KeyValueStore::SetString("LastLoginTime", "2027-01-05 10:00:00");
  SaveCode::Records records;
  std::string error;
  ASSERT_TRUE(SaveCode::Read(SaveCode::Write(kRecords), records, error)) << error;
  SaveCode::ReplaceStore(records);
  EXPECT_TRUE(Same(engine::KeyValueStore::All(), kRecords));
  EXPECT_FALSE(engine::KeyValueStore::HasKey("stage1"));
  // Encoding the store must give the identical string, not just equal records.
  EXPECT_EQ(SaveCode::OfStore(), SaveCode::Write(kRecords));
  // Leaves no records behind for tests that run later against the same store.
  engine::KeyValueStore::DeleteAll();
}

}  // namespace
}  // namespace tankmerge::test
