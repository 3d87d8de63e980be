// The table queries: lookups by ID with their fallbacks, the highlight rewrite, the level order by
// row, and the language fixed at each table's first use.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/GameConst.h"
#include "base/LocalizeType.h"
#include "progression/MedalData.h"
#include "tables/InvestData.h"
#include "tables/LevelData.h"
#include "tables/TankData.h"
#include "tests/engine/CaseName.h"
#include "tests/support/GameFixture.h"

namespace {

// The expected texts take the tags from GameConst, so they follow a change of the highlight
// colour.
const std::string Red(GameConst::ColorRed);
const std::string End(GameConst::ColorEnd);

// Derives the numbers from the ID with a different factor for each field, so that a query reading
// the wrong row or column shows. Tank 2 has Produce 20, HP 200, Hit 10 and Price 2000.
TankTable Tank(int id, const std::string& name, const std::string& desc) {
  TankTable t;
  t.ID = id;
  t.Name = name;
  t.Produce = id * 10;
  t.HP = id * 100;
  t.Hit = id * 5;
  t.Price = id * 1000;
  t.Desc = desc;
  return t;
}

// Builds a row whose reward and music follow from the ID: level 2 pays 200 and plays "Level2".
// Tanks fill the slots from the first on; slots without an entry keep their default, and entries
// past the ninth are dropped.
LevelTable Level(int id, std::vector<int> tanks = {}) {
  LevelTable l;
  l.ID = id;
  l.Name = "L" + std::to_string(id);
  l.Reward = id * 100;
  l.BGM = "Level" + std::to_string(id);
  int* slots[] = {&l.Tank1, &l.Tank2, &l.Tank3, &l.Tank4, &l.Tank5,
                  &l.Tank6, &l.Tank7, &l.Tank8, &l.Tank9};
  for (size_t i = 0; i < tanks.size() && i < 9; ++i) *slots[i] = tanks[i];
  return l;
}

class TableQueryTest : public tankmerge::test::GameFixture {
 protected:
  // Replaces the level table for one test. The file goes into JT, the simplified folder, and
  // UseOwnAssets then has the tables loaded afresh from the test's own folder.
  void WriteLevels(std::vector<LevelTable> rows) {
    LevelTableManager levels;
    levels.dataArray = std::move(rows);
    WriteTable("JT", levels);
    UseOwnAssets();
  }
};

// The committed tables answer, and IDs without a row fall back to 0 and empty texts.
TEST_F(TableQueryTest, CommittedTanksAnswerAndMissingIDsGiveZeroAndEmptyTexts) {
  // Set before the first query, because a table takes its language when it is first used.
  LocalizeType::languageType = LanguageType::Simplified;
  EXPECT_EQ(TankData::Count(), 10);
  EXPECT_EQ(TankData::GetName(1), "侦察轻坦");
  EXPECT_GT(TankData::GetPrice(1), 0);
  EXPECT_GT(TankData::GetPrice(10), TankData::GetPrice(9));
  EXPECT_GT(TankData::GetProduce(10), 0);
  EXPECT_GT(TankData::GetHP(10), TankData::GetHP(1));
  EXPECT_GT(TankData::GetHit(10), TankData::GetHit(1));
  // Zero, one past the last tank, and a negative ID: lookups must not treat the ID as an index.
  for (int id : {0, 11, -1}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(TankData::GetPrice(id), 0);
    EXPECT_EQ(TankData::GetProduce(id), 0);
    EXPECT_EQ(TankData::GetHP(id), 0);
    EXPECT_EQ(TankData::GetHit(id), 0);
    EXPECT_EQ(TankData::GetName(id), "");
    EXPECT_EQ(TankData::GetDesc(id), "");
    EXPECT_EQ(TankData::GetRecordByID(id).ID, 0);
  }
  EXPECT_EQ(MedalData::Count(), 18);
  // A missing row still gives a record that can be read, with ID 0 to tell it from a real one.
  const MedalTable& missing = MedalData::GetRecordByID(19);
  EXPECT_EQ(missing.ID, 0);
  EXPECT_EQ(missing.Name, "");
  EXPECT_EQ(missing.Desc, "");
  EXPECT_GE(InvestData::Count(), 5);
  EXPECT_GT(InvestData::GetDays(5), 0);
  EXPECT_EQ(InvestData::GetRate(99), 0);
  EXPECT_EQ(InvestData::GetDays(99), 0);
  EXPECT_EQ(LevelData::GetReward(0), 0);
  // 31 is one past the last of the thirty levels.
  EXPECT_EQ(LevelData::GetBGM(31), "");
  EXPECT_TRUE(LevelData::GetTanks(31).empty());
}

TEST_F(TableQueryTest, GetRecordByIDIsTheCachedRowAndTakesTheFirstOfDuplicateIDs) {
  TankTableManager tanks;
  tanks.dataArray = {Tank(1, "first", ""), Tank(2, "two", ""), Tank(1, "second", "")};
  WriteTable("JT", tanks);
  UseOwnAssets();
  EXPECT_EQ(TankData::GetName(1), "first");
  // Compares addresses, not values: the lookup must hand out the row inside the cached list, not a
  // copy of it.
  EXPECT_EQ(&TankData::GetRecordByID(2), &TankData::allList()[1]);
}

TEST_F(TableQueryTest, DescriptionHighlightsBecomeColourTagsOnceAndNamesAreLeftAlone) {
  TankTableManager tanks;
  // The first row has braces in its name too, to show that names are not rewritten. The second has
  // two highlights side by side, which must become two separate pairs of tags.
  tanks.dataArray = {Tank(1, "{Scout}", "Small and {cheap}."), Tank(2, "Raider", "{a}{b} c {d}")};
  WriteTable("JT", tanks);
  UseOwnAssets();

  const std::string once = "Small and " + Red + "cheap" + End + ".";
  EXPECT_EQ(TankData::GetDesc(1), once);
  EXPECT_EQ(TankData::GetDesc(1), once);  // the second reading finds no braces left
  // The rewritten text is kept in the cached row, so code that reads the list directly sees the
  // tags as well once the description has been asked for.
  EXPECT_EQ(TankData::allList()[0].Desc, once);
  EXPECT_EQ(TankData::GetDesc(2), Red + "a" + End + Red + "b" + End + " c " + Red + "d" + End);
  EXPECT_EQ(TankData::GetName(1), "{Scout}");
}

// One question to the level order: the IDs in row order, the level asked about, and the expected
// answers. rowIDs must not be empty, since the test takes its front as the first level; a next of
// 99999 means that no level follows.
struct LevelOrderCase {
  std::vector<int> rowIDs;
  int level;
  int next;
  bool last;
};

// Lets GoogleTest name a failing case readably, as in "rows 5 2 9, level 2", instead of dumping
// its bytes.
std::ostream& operator<<(std::ostream& out, const LevelOrderCase& c) {
  out << "rows";
  for (int id : c.rowIDs) out << " " << id;
  return out << ", level " << c.level;
}

// The fixture is already a test class, so only the parameter interface is added to it.
class LevelOrderTest : public TableQueryTest,
                       public ::testing::WithParamInterface<LevelOrderCase> {};

// The level order is the row order of the table, not the order of the IDs.
TEST_P(LevelOrderTest, NextAndLastLevelFollowTheRows) {
  const LevelOrderCase& c = GetParam();
  std::vector<LevelTable> rows;
  for (int id : c.rowIDs) rows.push_back(Level(id));
  WriteLevels(rows);
  EXPECT_EQ(LevelData::GetFirstLevelID(), c.rowIDs.front());
  EXPECT_EQ(LevelData::GetNextLevelID(c.level), c.next);
  EXPECT_EQ(LevelData::IsLastLevel(c.level), c.last);
}

// With rows 5, 2, 9 the level after 5 is 2, although its ID is lower. Level 7 has no row in 1, 2,
// 3: it gets 99999 as its next level but is not the last one, so the two answers cannot stand in
// for each other.
INSTANTIATE_TEST_SUITE_P(Rows, LevelOrderTest,
                         ::testing::Values(LevelOrderCase{{1, 2, 3}, 1, 2, false},
                                           LevelOrderCase{{1, 2, 3}, 2, 3, false},
                                           LevelOrderCase{{1, 2, 3}, 3, 99999, true},
                                           LevelOrderCase{{1, 2, 3}, 7, 99999, false},
                                           LevelOrderCase{{5, 2, 9}, 5, 2, false},
                                           LevelOrderCase{{5, 2, 9}, 2, 9, false},
                                           LevelOrderCase{{5, 2, 9}, 9, 99999, true},
                                           LevelOrderCase{{4}, 4, 99999, true}));

TEST_F(TableQueryTest, GetTanksListsTheNineSlotsInOrder) {
  // Level 1 appears twice, with level 2 between its rows, so the lookup has to go through the
  // whole table and not stop at the first match.
  WriteLevels({Level(1, {1, 0, 2, 0, 3, 0, 0, 0, 10}), Level(2, {4, 4}),
               Level(1, {5, 5, 5, 5, 5, 5, 5, 5, 5})});
  // Empty slots are listed as 0, so a position in the list still tells the slot.
  EXPECT_EQ(LevelData::GetTanks(2), (std::vector<int>{4, 4, 0, 0, 0, 0, 0, 0, 0}));
  // Every row with the ID adds its nine slots (level IDs are meant to be unique).
  std::vector<int> one = LevelData::GetTanks(1);
  // The range below needs at least nine entries, so the size is asserted first.
  ASSERT_EQ(one.size(), 18u);
  EXPECT_EQ(std::vector<int>(one.begin(), one.begin() + 9),
            (std::vector<int>{1, 0, 2, 0, 3, 0, 0, 0, 10}));
  EXPECT_EQ(LevelData::GetReward(2), 200);
  EXPECT_EQ(LevelData::GetBGM(2), "Level2");
  EXPECT_EQ(LevelData::GetName(1), "L1");
}

// Each table reads LocalizeType.languageType once, at its own first use, and never reloads.
TEST_F(TableQueryTest, EachTableKeepsTheLanguageOfItsFirstUse) {
  // Each folder gets its own word as the tank and medal name, so the name a query returns tells
  // which language was loaded.
  const std::pair<const char*, const char*> folders[] = {{"JT", "简"}, {"TC", "繁"}, {"EN", "en"}};
  for (auto [folder, word] : folders) {
    TankTableManager tanks;
    tanks.dataArray = {Tank(1, word, "")};
    WriteTable(folder, tanks);
    MedalTableManager medals;
    medals.dataArray = {MedalTable{1, word, ""}};
    WriteTable(folder, medals);
  }
  UseOwnAssets();

  LocalizeType::languageType = LanguageType::Traditional;
  EXPECT_EQ(TankData::GetName(1), "繁");
  LocalizeType::languageType = LanguageType::English;
  EXPECT_EQ(TankData::GetName(1), "繁");   // no reload for a later language change
  // The tank table is already loaded in Traditional, yet this reads English: the tables do not
  // share one language choice.
  EXPECT_EQ(MedalData::GetName(1), "en");  // the medal table's first use is now

  // Nor does a changed file reach a loaded table.
  TankTableManager changed;
  // Written to TC, the folder the tank table was loaded from, so that a reload would show.
  changed.dataArray = {Tank(1, "changed", "")};
  WriteTable("TC", changed);
  EXPECT_EQ(TankData::GetName(1), "繁");

  // Dropping the cache makes the next query a first use again. It takes the current language,
  // English, and so finds "en" and not the changed Traditional file.
  TankTableDataBase::ClearCache();
  EXPECT_EQ(TankData::GetName(1), "en");
}

TEST_F(TableQueryTest, ALanguageValueOutsideTheThreeReadsTheSimplifiedTables) {
  TankTableManager tanks;
  tanks.dataArray = {Tank(1, "简", "")};
  WriteTable("JT", tanks);
  UseOwnAssets();
  // The cast makes a value that none of the three languages has.
  LocalizeType::languageType = static_cast<LanguageType>(0);
  EXPECT_EQ(TankData::GetName(1), "简");
}

TEST_F(TableQueryTest, AMissingTableReadsEmptyAndSaysWhichAsset) {
  UseOwnAssets();  // an Assets folder without any table
  EXPECT_EQ(LevelData::Count(), 0);
  EXPECT_EQ(LevelData::GetFirstLevelID(), 0);
  // Without rows there is no next level, so the answer is the same 99999 as after the last one.
  EXPECT_EQ(LevelData::GetNextLevelID(1), 99999);
  // 0 is what GetFirstLevelID gives for an empty table, and it must not pass for a last level.
  EXPECT_FALSE(LevelData::IsLastLevel(0));
  EXPECT_TRUE(LevelData::GetTanks(1).empty());
  EXPECT_TRUE(Logged("kv table DataAssets/JT/LevelTableManager is missing"));
}

using engine::test::PrintTo;

// One unreadable asset. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores; problem is what the log line must say right after the asset's
// path.
struct BrokenAsset {
  const char* name;
  const char* text;
  const char* problem;
};

class BrokenAssetTest : public TableQueryTest, public ::testing::WithParamInterface<BrokenAsset> {};

TEST_P(BrokenAssetTest, ReadsAsAnEmptyTableWithTheProblemInTheLog) {
  // Written as raw text, because WriteTable goes through a manager and could not produce these
  // faults.
  WriteFile(OwnAssets() / "Resources/DataAssets/JT/TankTableManager.asset", GetParam().text);
  UseOwnAssets();
  // One bad field empties the whole table: no row is kept, not even with the faulty number read as
  // 0.
  EXPECT_EQ(TankData::Count(), 0);
  EXPECT_EQ(TankData::GetPrice(1), 0);
  EXPECT_TRUE(Logged(std::string("kv table DataAssets/JT/TankTableManager ") + GetParam().problem))
      << (logLines.empty() ? "" : logLines.back().text);
}

// The cases go from text that is no JSON, through a missing list or field, to numbers that do not
// fit. 3000000000 is a valid JSON integer but lies above 2147483647, the largest 32-bit int, so it
// must be refused and not cut down.
INSTANTIATE_TEST_SUITE_P(
    Assets, BrokenAssetTest,
    ::testing::Values(
        BrokenAsset{"CutOff", R"({"dataArray": [{"ID": 1,)", "is not valid JSON"},
        BrokenAsset{"NoArray", R"({"itemName": "TankTable"})", "has no dataArray list"},
        BrokenAsset{"TextInInt",
                    R"({"dataArray": [{"ID": 1, "Name": "a", "Produce": "lots", "HP": 1,
                        "Hit": 1, "Price": 1, "Desc": ""}]})",
                    "dataArray[0] field Produce is not an int"},
        BrokenAsset{"MissingField", R"({"dataArray": [{"ID": 1, "Name": "a"}]})",
                    "dataArray[0] has no field Produce"},
        BrokenAsset{"TooBig",
                    R"({"dataArray": [{"ID": 1, "Name": "a", "Produce": 1, "HP": 1,
                        "Hit": 1, "Price": 3000000000, "Desc": ""}]})",
                    "dataArray[0] field Price is not an int"},
        // Past the unsigned 64-bit range, and just inside it: neither wraps into a number.
        BrokenAsset{"Overflow",
                    R"({"dataArray": [{"ID": 1, "Name": "a", "Produce": 1e400, "HP": 1,
                        "Hit": 1, "Price": 1, "Desc": ""}]})",
                    "is not valid JSON: at /dataArray/0/Produce: number overflow parsing '1e400'"},
        BrokenAsset{"Unsigned",
                    R"({"dataArray": [{"ID": 1, "Name": "a", "Produce": 1, "HP": 1,
                        "Hit": 1, "Price": 18446744073709551615, "Desc": ""}]})",
                    "dataArray[0] field Price is not an int"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
