// The game's committed tables: that they are what the tool makes from the committed spreadsheets,
// that the spreadsheets hold what the table sources say, and the balance rules of
// Assets/LocalizeInfo/Balance.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/GameConst.h"
#include "base/LocalizeType.h"
#include "engine/assets/Resources.h"
#include "engine/assets/XlsxReader.h"
#include "tables/InvestTableManager.h"
#include "tables/LevelTableManager.h"
#include "tables/MedalTableManager.h"
#include "tables/TableLanguage.h"
#include "tables/TankTableManager.h"
#include "tables/tool/TableSheetWriter.h"
#include "tables/tool/TableTool.h"

namespace {

namespace fs = std::filesystem;
// The tests read the committed files in the source tree itself, through a path fixed when the test
// is compiled, so they do not depend on the working directory.
const fs::path AssetsDir = fs::path(TANKMERGE_SOURCE_DIR) / "Assets";

// Reads in binary mode, so line ends reach the comparison unchanged. A file that cannot be opened
// gives an empty string, not an error: a missing asset then shows up as a difference or as a parse
// problem.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A committed table asset of one language.
template <class Manager>
Manager Load(LanguageType language) {
  // A fresh manager already knows its scriptName, which is also the asset's file name, so the path
  // can be built before anything is parsed.
  Manager asset;
  fs::path file = AssetsDir / "Resources" / "DataAssets" /
                  std::string(TableLanguage::AssetFolder(language)) / (asset.scriptName + ".asset");
  // Parse reports a problem as text, and empty text means success. The check is an EXPECT because
  // an ASSERT cannot be used in a function that returns a value; callers that index rows therefore
  // check the row count themselves.
  std::string problem = asset.Parse(ReadFile(file));
  EXPECT_EQ(problem, "") << file;
  return asset;
}

// Puts the game's static language back when a test ends, also when a failed ASSERT leaves it
// early. Without it, tests that run later in the same process would start in the last language set
// here.
class LanguageGuard {
 public:
  LanguageGuard() : saved(LocalizeType::languageType) {}
  ~LanguageGuard() { LocalizeType::languageType = saved; }

 private:
  LanguageType saved;
};

TEST(TableContent, CommittedAssetsAreWhatTheToolMakesFromTheCommittedSpreadsheets) {
  LanguageGuard guard;
  TableTool tool(AssetsDir);
  for (LanguageType language : TableLanguage::All) {
    // Build is given no language, so the static has to be set before the inner loop calls it.
    LocalizeType::languageType = language;
    for (const TableTool::Table& table : TableTool::Tables()) {
      TableTool::Output built = tool.Build(table.managerName);
      // Compares the whole text byte for byte, so a difference in formatting or line ends also
      // counts as stale.
      EXPECT_EQ(ReadFile(built.file), built.text)
          << built.file << " is stale: run TableTool " << TableLanguage::Name(language) << " "
          << table.managerName;
    }
  }
}

TEST(TableContent, SpreadsheetsHoldWhatTheTableSourcesSay) {
  for (const TableTool::Table& table : TableTool::Tables()) {
    fs::path sourceFile = AssetsDir / "LocalizeInfo" / "Source" / (table.itemName + ".json");
    // The source is read once per table: it holds all languages, and Sheet picks the wanted one
    // out of it below.
    nlohmann::json source = TableSheetWriter::ReadSource(sourceFile);
    for (LanguageType language : TableLanguage::All) {
      fs::path sheetFile = AssetsDir / "LocalizeInfo" /
                           std::string(TableLanguage::SheetFolder(language)) /
                           (table.itemName + ".xlsx");
      SCOPED_TRACE(sheetFile.string() + " is stale: run TableSheetWriter");
      TableSheetWriter::Grid grid = TableSheetWriter::Sheet(source, sourceFile, language);
      engine::XlsxReader sheet(sheetFile);
      // An ASSERT, because the cell loop relies on the sheet having a row for each grid row. When
      // it fails the whole test ends, so the sheets after this one are not looked at until it is
      // put right.
      ASSERT_EQ(sheet.LastRow(), static_cast<int>(grid.size()));
      for (size_t r = 0; r < grid.size(); ++r) {
        for (size_t c = 0; c < grid[r].size(); ++c) {
          // The grid counts from 0 and the sheet from 1: grid[0][0] is compared with row 1, column
          // 1.
          const auto& cell = sheet.At(static_cast<int>(r + 1), static_cast<int>(c + 1));
          const std::string at =
              engine::XlsxReader::CellName(static_cast<int>(r + 1), static_cast<int>(c + 1));
          // A number must be stored as a number cell, since digits kept as text would otherwise
          // pass for the same value. It is compared exactly, without a tolerance. Text cells are
          // compared by their text alone.
          if (const double* n = std::get_if<double>(&grid[r][c])) {
            EXPECT_EQ(cell.type, engine::XlsxReader::CellType::Number) << at;
            EXPECT_EQ(cell.number, *n) << at;
          } else if (const std::string* s = std::get_if<std::string>(&grid[r][c])) {
            EXPECT_EQ(cell.text, *s) << at;
          }
        }
      }
    }
  }
}

// Braces mark highlights: balanced, never nested, never empty.
int Highlights(const std::string& text, const std::string& where) {
  // Counts closed pairs in one pass, so "{a}{b} c {d}" gives 3. Faults are reported as they are
  // met and the scan goes on, so one text can report several.
  int count = 0;
  bool open = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      EXPECT_FALSE(open) << where << ": nested brace in " << text;
      open = true;
      start = i;
    } else if (text[i] == '}') {
      EXPECT_TRUE(open) << where << ": stray closing brace in " << text;
      // At least one character must stand between the braces: "{}" closes at start + 1 and fails,
      // "{a}" closes at start + 2 and passes.
      EXPECT_GT(i, start + 1) << where << ": empty highlight in " << text;
      open = false;
      ++count;
    }
  }
  // A brace still open at the end has met no closing one, so the loop could not report it.
  EXPECT_FALSE(open) << where << ": unclosed brace in " << text;
  return count;
}

// Every language has the same rows and numbers (and music names); only the texts differ, and
// none is missing.
template <class Manager>
void ExpectLanguagesAgree() {
  using Record = typename Manager::RecordType;
  // The simplified table is the yardstick. Rows are paired by position, not by ID, so rows in
  // another order fail just as changed numbers do.
  Manager simplified = Load<Manager>(LanguageType::Simplified);
  for (LanguageType language : TableLanguage::All) {
    Manager other = Load<Manager>(language);
    // Guards the indexing of both lists below. A failed ASSERT leaves this helper but not the test
    // that called it, so the remaining tables are still compared.
    ASSERT_EQ(other.dataArray.size(), simplified.dataArray.size()) << other.scriptName;
    for (size_t i = 0; i < other.dataArray.size(); ++i) {
      // As JSON, the fields can be reached by column name, so one loop serves the record types of
      // all four tables.
      nlohmann::ordered_json a = TableRecord::ToJson(simplified.dataArray[i]);
      nlohmann::ordered_json b = TableRecord::ToJson(other.dataArray[i]);
      for (const TableRecord::Column& column : TableRecord::Columns<Record>()) {
        const std::string where = other.scriptName + " " +
                                  std::string(TableLanguage::Name(language)) + " row " +
                                  std::to_string(i) + " " + column.name;
        // BGM is text, but it names a music file and is not translated, so it is compared like a
        // number.
        if (column.isInt || column.name == "BGM") {
          EXPECT_EQ(b[column.name], a[column.name]) << where;
        } else {
          std::string text = b[column.name].template get<std::string>();
          EXPECT_FALSE(text.empty()) << where;
          int marks = Highlights(text, where);
          // Names may hold no highlight at all; other texts may hold any number, except for the
          // tank descriptions below.
          if (column.name == "Name") {
            EXPECT_EQ(marks, 0) << where;
          }
          if (column.name == "Desc" && other.scriptName == "TankTableManager") {
            EXPECT_EQ(marks, 1) << where << ": a tank description highlights one word";
          }
        }
      }
    }
  }
}

TEST(TableContent, TheThreeLanguagesShareRowsAndNumbersAndHaveEveryText) {
  ExpectLanguagesAgree<TankTableManager>();
  ExpectLanguagesAgree<LevelTableManager>();
  ExpectLanguagesAgree<MedalTableManager>();
  ExpectLanguagesAgree<InvestTableManager>();
}

// Keeps the row order, so a comparison with Range finds gaps, duplicates and swapped rows at once.
template <class Record>
std::vector<int> IDs(const std::vector<Record>& rows) {
  std::vector<int> ids;
  for (const Record& r : rows) ids.push_back(r.ID);
  return ids;
}

// Both ends are included: Range(1, 3) is 1, 2, 3. When from is above to, the list is empty.
std::vector<int> Range(int from, int to) {
  std::vector<int> ids;
  for (int i = from; i <= to; ++i) ids.push_back(i);
  return ids;
}

TEST(TableContent, RowsAreTheOnesTheGameNeeds) {
  EXPECT_EQ(IDs(Load<TankTableManager>(LanguageType::Simplified).dataArray), Range(1, 10));
  EXPECT_EQ(IDs(Load<MedalTableManager>(LanguageType::Simplified).dataArray), Range(1, 18));
  // Three pages of ten planets, in increasing order.
  EXPECT_EQ(IDs(Load<LevelTableManager>(LanguageType::Simplified).dataArray), Range(1, 30));
  // The table may grow past five plans, but the first five rows must stay 1 to 5 in that order;
  // the investment test below picks out plan 5 by its ID.
  std::vector<int> plans = IDs(Load<InvestTableManager>(LanguageType::Simplified).dataArray);
  EXPECT_GE(plans.size(), 5u);
  EXPECT_EQ(std::vector<int>(plans.begin(), plans.begin() + 5), Range(1, 5));
}

TEST(TableContent, MergingRaisesIncomeAndBuyingHighCostsMoreThanMerging) {
  std::vector<TankTable> tanks = Load<TankTableManager>(LanguageType::Simplified).dataArray;
  ASSERT_EQ(tanks.size(), 10u);
  for (size_t n = 0; n + 1 < tanks.size(); ++n) {
    SCOPED_TRACE("tank " + std::to_string(n + 1));
    // A merged tank earns more than one of its halves; the slot it frees earns the rest.
    EXPECT_GT(tanks[n + 1].Produce, tanks[n].Produce);
    EXPECT_GT(tanks[n + 1].Price, 2 * tanks[n].Price);  // merging is cheaper than buying high
    EXPECT_GT(tanks[n + 1].HP, tanks[n].HP);
    EXPECT_GT(tanks[n + 1].Hit, tanks[n].Hit);
    // In battle, a tank is worth about two of the level below.
    double worth = static_cast<double>(tanks[n + 1].HP) * tanks[n + 1].Hit /
                   (static_cast<double>(tanks[n].HP) * tanks[n].Hit);
    EXPECT_NEAR(worth, 2.0, 0.2);
    // A higher tank pays itself back more slowly: the top of the shop is for battle.
    EXPECT_GT(static_cast<double>(tanks[n + 1].Price) / tanks[n + 1].Produce,
              static_cast<double>(tanks[n].Price) / tanks[n].Produce);
  }
  // The starting purse of 10000 buys a board of first tanks, and a first tank pays itself back
  // within minutes; a level-10 tank is a purchase that fifty times over (medal 17) still fits
  // the purse.
  EXPECT_LE(tanks[0].Price * 20, 10000);
  EXPECT_LT(tanks[0].Price / (tanks[0].Produce / 3.0), 600.0);
  EXPECT_LT(50.0 * tanks[9].Price, 2147483647.0);
}

// A tiny model of the battle rules: both sides fire on the 2-second beat, counted from the first
// beat after "Start"; each tank aims at the first living enemy of the priority list of its column;
// a volley's shots all land before the next beat, a shot at a tank already destroyed is lost; the
// damage is Hit times the multiplier (1 until 120 s, then seconds / 60); a side that is about to
// fire and finds no target has won.
class BattleModel {
 public:
  // Tanks are stored by ID, so a formation can use its numbers directly. An ID that is not in the
  // table makes stats.at throw instead of fighting with made-up values.
  explicit BattleModel(const std::vector<TankTable>& tanks) {
    for (const TankTable& t : tanks) stats[t.ID] = t;
  }

  struct Outcome {
    int seconds;
    int winner;  // 1 or 2, 0 when both sides were destroyed in the same volley
  };

  Outcome Fight(const std::vector<int>& first, const std::vector<int>& second) const {
    // Hit points are indexed by slot number 1 to 9, with index 0 left unused, while the formations
    // count from 0. Hence the slot - 1 wherever an ID is looked up.
    std::vector<int> hp[2] = {Hp(first), Hp(second)};
    const std::vector<int>* ids[2] = {&first, &second};
    // The limit ends fights that would otherwise go on for ever, such as one where no tank does
    // damage.
    for (int beat = 1; beat < 1000; ++beat) {
      const int seconds = 2 * beat;
      // Looks at the result of the previous volley. If the volley at 30 s destroys one side, the
      // other wins on its next beat, at 32 s; if it destroys both, the fight ended at 30 s, hence
      // the seconds - 2.
      bool alive[2] = {Alive(hp[0]), Alive(hp[1])};
      if (!alive[0] && !alive[1]) return {seconds - 2, 0};
      if (!alive[1]) return {seconds, 1};
      if (!alive[0]) return {seconds, 2};
      // Whole-number division makes the damage rise in steps: 1 at 118 s, 2 from 120 s to 178 s, 3
      // from 180 s.
      const int multiplier = seconds < 120 ? 1 : seconds / 60;
      struct Shot {
        int side, slot, damage;
      };
      // Shots are gathered first and applied afterwards. Applying them at once would favour side
      // 0, whose victims could no longer fire back in the same volley.
      std::vector<Shot> shots;
      for (int side = 0; side < 2; ++side) {
        for (int slot = 1; slot <= 9; ++slot) {
          if (hp[side][slot] <= 0) continue;
          // Both sides have a living tank at this point, so a target is found. It is chosen from
          // the state before the volley, so several tanks can spend their shots on the same enemy.
          int target = Target(hp[1 - side], slot);
          shots.push_back({1 - side, target, stats.at((*ids[side])[slot - 1]).Hit * multiplier});
        }
      }
      for (const Shot& s : shots) {
        if (hp[s.side][s.slot] > 0) hp[s.side][s.slot] -= s.damage;
      }
    }
    return {2000, 0};
  }

 private:
  std::vector<int> Hp(const std::vector<int>& formation) const {
    std::vector<int> hp(10, 0);
    for (int slot = 1; slot <= 9; ++slot) {
      int id = formation[slot - 1];
      if (id > 0) hp[slot] = stats.at(id).HP;
    }
    return hp;
  }
  // Starts at index 1, because index 0 is no slot.
  static bool Alive(const std::vector<int>& hp) {
    return std::any_of(hp.begin() + 1, hp.end(), [](int h) { return h > 0; });
  }
  static int Target(const std::vector<int>& enemy, int slot) {
    static const int priority[3][9] = {
        {1, 4, 7, 2, 5, 8, 3, 6, 9}, {2, 5, 8, 1, 4, 7, 3, 6, 9}, {3, 6, 9, 2, 5, 8, 1, 4, 7}};
    // The remainder is the column of the firing slot. Slot 5 gives 4 % 3 = 1, the second list: it
    // tries 2, 5, 8 in its own column first, then 1, 4, 7, then 3, 6, 9.
    for (int target : priority[(slot - 1) % 3]) {
      if (enemy[target] > 0) return target;
    }
    return 0;
  }

  std::map<int, TankTable> stats;
};

// Turns the nine separate columns into a list in slot order, in which 0 is an empty slot. This is
// the form that BattleModel::Fight takes.
std::vector<int> Formation(const LevelTable& l) {
  return {l.Tank1, l.Tank2, l.Tank3, l.Tank4, l.Tank5, l.Tank6, l.Tank7, l.Tank8, l.Tank9};
}

TEST(TableContent, LevelsGrowFromOneWeakTankToAFrontLineOfTopTanks) {
  std::vector<TankTable> tanks = Load<TankTableManager>(LanguageType::Simplified).dataArray;
  std::vector<LevelTable> levels = Load<LevelTableManager>(LanguageType::Simplified).dataArray;
  ASSERT_EQ(levels.size(), 30u);
  // The guide's two gift tanks beat the first level, merged or not.
  EXPECT_EQ(Formation(levels.front()), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
  std::vector<int> last = Formation(levels.back());
  EXPECT_EQ(std::vector<int>(last.begin(), last.begin() + 3), (std::vector<int>{10, 10, 10}));

  double previousWorth = 0;
  int previousReward = 0;
  double previousShare = 1e9;
  for (const LevelTable& level : levels) {
    SCOPED_TRACE("level " + std::to_string(level.ID));
    double worth = 0;
    double price = 0;
    for (int id : Formation(level)) {
      EXPECT_GE(id, 0);
      EXPECT_LE(id, GameConst::MaxTankLevel);
      if (id <= 0) continue;
      worth += static_cast<double>(tanks[id - 1].HP) * tanks[id - 1].Hit;
      price += tanks[id - 1].Price;
    }
    EXPECT_GT(worth, previousWorth) << "every level is stronger than the one before";
    EXPECT_GT(level.Reward, previousReward);
    // Early wins pay for a board; later ones, next to what the board makes, are a bonus: the
    // reward falls from a few times the enemy's shop price to a fifth of it.
    const double share = level.Reward / price;
    EXPECT_LT(share, previousShare);
    EXPECT_GE(share, 0.15);
    EXPECT_LE(share, 4.0);
    EXPECT_TRUE(engine::Resources::Find("Music/BGM/Level/" + level.BGM, {".ogg", ".wav"}))
        << "no music " << level.BGM;
    previousWorth = worth;
    previousReward = level.Reward;
    previousShare = share;
  }
}

TEST(TableContent, MatchedFightsLastHalfAMinuteToThreeMinutesAndTopTanksEarnEveryStar) {
  std::vector<TankTable> tanks = Load<TankTableManager>(LanguageType::Simplified).dataArray;
  std::vector<LevelTable> levels = Load<LevelTableManager>(LanguageType::Simplified).dataArray;
  BattleModel model(tanks);
  const std::vector<int> topTanks(9, GameConst::MaxTankLevel);
  for (const LevelTable& level : levels) {
    SCOPED_TRACE("level " + std::to_string(level.ID));
    std::vector<int> enemy = Formation(level);
    // Both sides are identical and fire together, so they fall in the same volley and the winner
    // is 0; only the duration matters here. A fight that reaches the model's limit reports 2000 s
    // and fails the upper bound.
    BattleModel::Outcome matched = model.Fight(enemy, enemy);
    EXPECT_GE(matched.seconds, 30);
    EXPECT_LE(matched.seconds, 180);

    // The same tanks one level higher win.
    std::vector<int> stronger = enemy;
    // Empty slots stay empty and top tanks stay as they are: 9, 10, 0 becomes 10, 10, 0.
    for (int& id : stronger) id = id > 0 ? std::min(id + 1, GameConst::MaxTankLevel) : 0;
    // An enemy made up of top tanks alone cannot be raised, and a fight between equals has no
    // winner to check.
    if (stronger != enemy) {
      EXPECT_EQ(model.Fight(stronger, enemy).winner, 1);
    }

    // Nine top tanks win within the three-star time, so medal 18 can be earned.
    BattleModel::Outcome top = model.Fight(topTanks, enemy);
    EXPECT_EQ(top.winner, 1);
    EXPECT_LE(top.seconds, GameConst::ThreeStarTime - 4);  // a margin for the model's roughness
  }
}

TEST(TableContent, LongerInvestmentsPayMoreInAllButLessADayThanComingBackDaily) {
  std::vector<InvestTable> plans = Load<InvestTableManager>(LanguageType::Simplified).dataArray;
  std::vector<InvestTable> fixed;
  for (const InvestTable& p : plans) {
    EXPECT_GT(p.Days, 0) << p.ID;
    if (p.ID == 5) {
      // The gamble's rate is drawn from -15..49 at payout; the table shows the draw's average.
      EXPECT_EQ(p.Rate, (-15 + 49) / 2);
      continue;
    }
    EXPECT_GT(p.Rate, 0) << p.ID;
    fixed.push_back(p);
  }
  auto perDay = [](const InvestTable& p) { return std::pow(1.0 + p.Rate / 100.0, 1.0 / p.Days); };
  for (const InvestTable& longer : fixed) {
    for (const InvestTable& shorter : fixed) {
      if (shorter.Days >= longer.Days) continue;
      SCOPED_TRACE("plan " + std::to_string(longer.ID) + " against plan " +
                   std::to_string(shorter.ID));
      EXPECT_GT(longer.Rate, shorter.Rate);
      EXPECT_LT(perDay(longer), perDay(shorter));
    }
  }
}

}  // namespace
