// Every record accessor through the store: the exact key it writes, the value under it, and the
// value read back after the store was closed and opened again.
#include <climits>
#include <functional>

#include "base/RecordKey.h"
#include "frame/GameData.h"
#include "frame/RecordData.h"
#include "tests/frame/RecordStoreFixture.h"

namespace tankmerge::test {
namespace {

using engine::KeyValueStore;

// Checks the record accessors of GameData and RecordData against the key-value store beneath them.
// A table pairs a setter with the entry it must leave behind and the getter that must read it; one
// test walks the table, emptying the store before a case runs and reopening it before the read.
// Other tests read an empty store, or plant integers directly under a key, to pin how getters
// interpret what they find. The last test calls the key builders alone, without store or fixture.
struct AccessorCase {
  const char* name;
  std::function<void()> set;
  std::string key;
  // The stored value: an integer, or a text when isText.
  bool isText;
  int storedInt;
  std::string storedText;
  // The value read back through the getter, as a text.
  std::function<std::string()> get;
  std::string expectRead;
};

// Takes bools as well as ints, a true flag becoming "1", so number and flag getters share the text
// column expectRead with the getters that return text.
std::string Num(int v) {
  return std::to_string(v);
}

// Building the table touches no store; work happens when a lambda is called. Counting setters
// expect 1 because they start from an emptied store, and SetTopTankCount(10) also leaves 1, so its
// argument is not the stored value. For identified records the identifier goes into the key:
// SetLevelFastTime(12, 300) stores 300 under LevelFastTime12. The LastLoginTime row passes no
// time, so it depends on the fixture's clock standing at 2027-01-05 10:00:00.
std::vector<AccessorCase> Cases() {
  return {
      {"TotalGold", [] { GameData::SetTotalGold(123); }, "TotalGold", false, 123, "",
       [] { return Num(GameData::GetTotalGold()); }, "123"},
      {"MusicMute", [] { GameData::SetMusicMute(true); }, "MusicMute", false, 1, "",
       [] { return Num(GameData::IsMusicMute()); }, "1"},
      {"LocalLanguage", [] { GameData::SetLocalLanguage(LanguageType::Traditional); },
       "LocalLanguage", false, 2, "", [] { return Num(int(GameData::GetLocalLanguage())); }, "2"},
      {"LastPassLevel", [] { GameData::SetLastPassLevel(7); }, "LastPassLevel", false, 7, "",
       [] { return Num(GameData::GetLastPassLevel()); }, "7"},
      {"LevelWinCount", [] { GameData::SetLevelWinCount(); }, "LevelWinCount", false, 1, "",
       [] { return Num(GameData::GetLevelWinCount()); }, "1"},
      {"TopTankCount", [] { GameData::SetTopTankCount(10); }, "TopTankCount", false, 1, "",
       [] { return Num(GameData::GetTopTankCount()); }, "1"},
      {"DragFightCount", [] { GameData::SetDragFightCount(); }, "DragFightCount", false, 1, "",
       [] { return Num(GameData::GetDragFightCount()); }, "1"},
      {"AdbOpenCount", [] { GameData::SetAdbOpenCount(false); }, "AdbOpenCount", false, 1, "",
       [] { return Num(GameData::GetAdbOpenCount()); }, "1"},
      {"InvestTotalGold", [] { GameData::SetInvestTotalGold(100); }, "InvestTotalGold", false, 100,
       "", [] { return Num(GameData::GetInvestTotalGold()); }, "100"},
      {"LevelFastTime", [] { GameData::SetLevelFastTime(12, 300); }, "LevelFastTime12", false, 300,
       "", [] { return Num(GameData::GetLevelFastTime(12)); }, "300"},
      {"LevelStar", [] { GameData::SetLevelStar(12, 2); }, "LevelStar12", false, 2, "",
       [] { return Num(GameData::GetLevelStar(12)); }, "2"},
      {"MedalFinish", [] { GameData::SetMedalFinish(7); }, "MedalFinish7", false, 1, "",
       [] { return Num(GameData::GetMedalFinish(7)); }, "1"},
      {"NewbieFinish Main", [] { GameData::SetNewbieFinish(GuideStyle::Main); },
       "NewbieFinishqMain", false, 1, "",
       [] { return Num(GameData::IsNewbieFinish(GuideStyle::Main)); }, "1"},
      {"NewbieFinish BuZheng", [] { GameData::SetNewbieFinish(GuideStyle::BuZheng); },
       "NewbieFinishqBuZheng", false, 1, "",
       [] { return Num(GameData::IsNewbieFinish(GuideStyle::BuZheng)); }, "1"},
      {"NewbieFinish Fight", [] { GameData::SetNewbieFinish(GuideStyle::Fight); },
       "NewbieFinishqFight", false, 1, "",
       [] { return Num(GameData::IsNewbieFinish(GuideStyle::Fight)); }, "1"},
      {"LastLoginTime", [] { GameData::SetLastLoginTime(); }, "LastLoginTime", true, 0,
       "2027-01-05 10:00:00", [] { return GameData::GetLastLoginTime(); }, "2027-01-05 10:00:00"},
      {"stage", [] { RecordData::SetStage(3, 4); }, "stage3", false, 4, "",
       [] { return Num(RecordData::GetStageTank(3)); }, "4"},
      {"stage, negative slot", [] { RecordData::SetStage(-3, 4); }, "stage-3", false, 4, "",
       [] { return Num(RecordData::GetStageTank(-3)); }, "4"},
      {"buzhengstage", [] { RecordData::SetBuZhengStage(9, 5); }, "buzhengstage9", false, 5, "",
       [] { return Num(RecordData::GetBuZhengStageTank(9)); }, "5"},
      {"FuYiTank below 0", [] { RecordData::SetFuYiTank(4, -1); }, "FuYiTank4", false, -1, "",
       [] { return Num(RecordData::GetFuYiTank(4)); }, "-1"},
      {"InvestGold", [] { RecordData::SetInvestGold(2, 500); }, "InvestGold2", false, 500, "",
       [] { return Num(RecordData::GetInvestGold(2)); }, "500"},
      {"InvestStatus", [] { RecordData::SetInvestTime(2, "2027-01-04 09:30:00"); }, "InvestStatus2",
       true, 0, "2027-01-04 09:30:00", [] { return RecordData::GetInvestTime(2); },
       "2027-01-04 09:30:00"},
  };
}

TEST_F(RecordStoreTest, EachSetterWritesOnlyItsOwnKeyAndTheValueSurvivesARestart) {
  for (const AccessorCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Without this the previous row's entry would still be there, the size check below would see
    // two, and counters would not start from nothing.
    ClearStore();
    c.set();
    std::vector<KeyValueStore::Entry> all = KeyValueStore::All();
    // Exactly one entry proves the setter wrote no second key. It has to be an ASSERT, since
    // all[0] is read next and an empty vector has no such element.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].key, c.key);
    EXPECT_EQ(all[0].isInt, !c.isText);
    if (c.isText) {
      EXPECT_EQ(all[0].text, c.storedText);
    } else {
      EXPECT_EQ(all[0].intValue, c.storedInt);
    }
    // Reopening before the read means the getter has to find the value in what was persisted.
    ReopenStore();
    EXPECT_EQ(c.get(), c.expectRead);
  }
}

// Covers absent keys: numbers read as 0, flags as false, texts as empty. The reads come first and
// the entry check last, so a getter that saved its default on the way would be caught.
TEST_F(RecordStoreTest, AFreshStoreReadsAsZeroFalseAndEmpty) {
  EXPECT_EQ(RecordData::GetStageTank(7), 0);
  EXPECT_EQ(RecordData::GetBuZhengStageTank(1), 0);
  EXPECT_FALSE(RecordData::HasBuZheng());
  EXPECT_EQ(RecordData::GetFuYiTank(10), 0);
  EXPECT_EQ(RecordData::GetInvestGold(1), 0);
  EXPECT_EQ(RecordData::GetInvestTime(1), "");
  EXPECT_EQ(GameData::GetTotalGold(), 0);
  EXPECT_FALSE(GameData::IsMusicMute());
  EXPECT_EQ(GameData::GetLastPassLevel(), 0);
  EXPECT_EQ(GameData::GetLevelStar(1), 0);
  EXPECT_FALSE(GameData::GetMedalFinish(1));
  EXPECT_FALSE(GameData::IsNewbieFinish(GuideStyle::Main));
  EXPECT_EQ(GameData::GetLastLoginTime(), "");
  // Reading creates nothing.
  EXPECT_TRUE(KeyValueStore::All().empty());
}

TEST_F(RecordStoreTest, FlagsAreSetWhenTheStoredValueIsAboveZero) {
  struct FlagCase {
    std::string key;
    std::function<bool()> read;
  };
  const std::vector<FlagCase> flags = {
      {"MusicMute", [] { return GameData::IsMusicMute(); }},
      {"MedalFinish5", [] { return GameData::GetMedalFinish(5); }},
      {"NewbieFinishqFight", [] { return GameData::IsNewbieFinish(GuideStyle::Fight); }},
  };
  // The negative and the 7 settle the rule: a "not zero" test would wrongly accept -1, and an
  // "equals one" test would wrongly reject 7.
  const std::vector<std::pair<int, bool>> values = {{-1, false}, {0, false}, {1, true}, {7, true}};
  for (const FlagCase& flag : flags) {
    for (auto [stored, expected] : values) {
      SCOPED_TRACE(flag.key + " = " + std::to_string(stored));
      // Writes to the store directly because the flag setters take a bool or just an identifier
      // and so cannot be asked for -1 or 7. Each pass overwrites the same key, so no clearing is
      // needed.
      KeyValueStore::SetInt(flag.key, stored);
      EXPECT_EQ(flag.read(), expected);
    }
  }
}

// The member's name is part of the persisted key, so changing that text would orphan marks already
// saved under the old one.
TEST_F(RecordStoreTest, GuideMarksUseTheMemberNameNeverTheNumber) {
  GameData::SetNewbieFinish(GuideStyle::Main);
  EXPECT_TRUE(KeyValueStore::HasKey("NewbieFinishqMain"));
  EXPECT_FALSE(KeyValueStore::HasKey("NewbieFinishq2"));
  // A mark stored under the number is not the guide's mark.
  KeyValueStore::SetInt("NewbieFinishq3", 1);
  EXPECT_FALSE(GameData::IsNewbieFinish(GuideStyle::BuZheng));
}

// Plain string building, so this is a TEST with no fixture. The int limits show that the whole
// range is written out, minus sign included: INT_MIN gives LevelStar-2147483648.
TEST(RecordKeyTest, PrefixAndIdentifierComposeWithoutSeparatorOrPadding) {
  const std::vector<std::tuple<std::string, std::string>> cases = {
      {RecordKey::Stage(0), "stage0"},
      {RecordKey::Stage(10), "stage10"},
      {RecordKey::BuZhengStage(-12), "buzhengstage-12"},
      {RecordKey::LevelStar(INT_MIN), "LevelStar-2147483648"},
      {RecordKey::InvestStatus(INT_MAX), "InvestStatus2147483647"},
      {RecordKey::NewbieFinish(GuideStyle::None), "NewbieFinishqNone"},
      // A value that is no guide still gets a key of its own.
      {RecordKey::NewbieFinish(static_cast<GuideStyle>(9)), "NewbieFinishq9"},
  };
  // EXPECT lets the loop go on after a mismatch, so one run reports all the wrong keys.
  for (const auto& [key, expected] : cases) EXPECT_EQ(key, expected);
}

}  // namespace
}  // namespace tankmerge::test
