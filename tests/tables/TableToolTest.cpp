// The import tool on spreadsheets written by libxlsxwriter: what it reads, the faults it names,
// and that a fault writes no asset and leaves the old one as it was.
#include "tables/tool/TableTool.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <functional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "base/LocalizeType.h"
#include "tables/LevelData.h"
#include "tables/TankData.h"
#include "tests/engine/CaseName.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using Cell = std::variant<std::monostate, double, std::string>;
using Rows = std::vector<std::vector<Cell>>;

// Seven columns, A to G in the sheet. The index into a row gives the column letter the faults
// name: [2] is C (Produce), [4] is E (Hit), [6] is G (Desc).
const std::vector<Cell> TankHeadings = {
    std::string("ID"),  std::string("Name"),  std::string("Produce"), std::string("HP"),
    std::string("Hit"), std::string("Price"), std::string("Desc")};

// Writes rows from row 1 (so the first two are the headings).
void WriteSheet(const fs::path& file, const Rows& rows) {
  // The library creates the file but not its folders, so the language folder has to exist first.
  fs::create_directories(file.parent_path());
  lxw_workbook* wb = workbook_new(file.string().c_str());
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  // The library counts rows and columns from 0, so rows[2] becomes spreadsheet row 3, the first
  // data row.
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      auto row = static_cast<lxw_row_t>(r);
      auto col = static_cast<lxw_col_t>(c);
      // A monostate cell matches neither branch, so nothing is written for it and the cell is
      // really blank, not an empty string. An empty inner vector leaves the whole row blank in the
      // same way.
      if (const double* n = std::get_if<double>(&rows[r][c])) {
        worksheet_write_number(ws, row, col, *n, nullptr);
      } else if (const std::string* s = std::get_if<std::string>(&rows[r][c])) {
        worksheet_write_string(ws, row, col, s->c_str(), nullptr);
      }
    }
  }
  // Closing the workbook is what writes the file and frees it. A failed ASSERT leaves only this
  // helper; the calling test runs on with a missing or broken sheet.
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// The values follow the column order of TankHeadings. Most derive from the ID, so a test can tell
// which row it got: tank 10 is called "Tank 10" and costs 10000. The braces in the description are
// there to be turned into colour markup. Produce is a Cell, so a number can be replaced by a text
// or a blank.
std::vector<Cell> TankRow(double id, Cell produce = 10.0) {
  return {id,
          std::string("Tank ") + std::to_string(static_cast<int>(id)),
          produce,
          100.0,
          5.0,
          id * 1000,
          std::string("A {fine} tank")};
}

// Tank i lands in rows[i + 1], which is spreadsheet row i + 2: tank 1 in row 3, and the last of
// TankSheet(10) in row 12. The tests that damage one cell rely on this offset.
Rows TankSheet(int count) {
  Rows rows = {TankHeadings, {std::string("编号"), std::string("名称")}};
  for (int i = 1; i <= count; ++i) rows.push_back(TankRow(i));
  return rows;
}

// Spreadsheets and assets both live under the fixture's own asset folder. Faults are checked
// either through CreateAssets, which throws TableToolError, or through Run, which turns them into
// an exit code and error text.
class TableToolTest : public tankmerge::test::GameFixture {
 protected:
  fs::path Sheet(const char* folder, const char* item) {
    return OwnAssets() / "LocalizeInfo" / folder / (std::string(item) + ".xlsx");
  }
  fs::path Asset(const char* folder, const char* script) {
    return OwnAssets() / "Resources" / "DataAssets" / folder / (std::string(script) + ".asset");
  }
  // Expects Build to fail with a message holding every part.
  void ExpectFault(const std::string& manager, const std::vector<std::string>& parts) {
    // Built outside the try, so only a fault from CreateAssets itself can satisfy the test.
    TableTool tool(OwnAssets());
    try {
      tool.CreateAssets(manager);
      // Reached only when CreateAssets returns normally. An exception of another type is not
      // caught here and fails the test through gtest.
      ADD_FAILURE() << "no fault";
    } catch (const TableToolError& e) {
      for (const std::string& part : parts) {
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos)
            << "'" << part << "' not in: " << e.what();
      }
    }
  }
  // The message of the fault Build fails with; empty when it does not fail.
  std::string FaultOf(const std::string& manager) {
    try {
      TableTool(OwnAssets()).CreateAssets(manager);
    } catch (const TableToolError& e) {
      return e.what();
    }
    return {};
  }
  // The arguments are taken by value, so adding the asset folder does not change the caller's
  // list. Both texts are replaced, not appended to, so a second Run in one test sees just its own
  // output.
  int Run(std::vector<std::string> args, std::string& out, std::string& err) {
    args.push_back("--assets");
    args.push_back(OwnAssets().string());
    std::ostringstream o, e;
    int rc = TableTool::Run(args, o, e);
    out = o.str();
    err = e.str();
    return rc;
  }
};

TEST_F(TableToolTest, ReadsRowThreeOnIntoAnAssetTheGameLoads) {
  WriteSheet(Sheet("JianTiTable", "TankTable"), TankSheet(10));
  // The language selects the folders: Simplified reads JianTiTable and writes JT, the pair the
  // paths in this test name.
  LocalizeType::languageType = LanguageType::Simplified;
  fs::path written = TableTool(OwnAssets()).CreateAssets("TankTableManager");
  EXPECT_EQ(written, Asset("JT", "TankTableManager"));
  ASSERT_TRUE(fs::exists(written));

  UseOwnAssets();
  // Ten, not twelve: the two heading rows are not counted as tanks.
  ASSERT_EQ(TankData::Count(), 10);
  EXPECT_EQ(TankData::allData()[0].ID, 1);  // row 3 first
  EXPECT_EQ(TankData::GetName(1), "Tank 1");
  EXPECT_EQ(TankData::GetPrice(10), 10000);
  EXPECT_EQ(TankData::GetDesc(3), "A <color=#9A0707>fine</color> tank");
  // Whatever the tool used on the way must be gone: any file with another extension beside the
  // asset fails here.
  for (const fs::directory_entry& e : fs::directory_iterator(written.parent_path())) {
    EXPECT_EQ(e.path().extension(), ".asset") << "left behind: " << e.path();
  }
}

TEST_F(TableToolTest, EachLanguageReadsItsOwnFolderAndWritesItsOwnAssets) {
  const std::tuple<LanguageType, const char*, const char*> languages[] = {
      {LanguageType::Simplified, "JianTiTable", "JT"},
      {LanguageType::Traditional, "FanTiTable", "TC"},
      {LanguageType::English, "EnglishTable", "EN"}};
  for (auto [language, sheets, assets] : languages) {
    // The language is set before the tool is built, since both folder paths below depend on it.
    LocalizeType::languageType = language;
    TableTool tool(OwnAssets());
    EXPECT_EQ(tool.excelsFolderPath(), OwnAssets() / "LocalizeInfo" / sheets);
    EXPECT_EQ(tool.scriptTablePath(), OwnAssets() / "Resources" / "DataAssets" / assets);
    // The two blank rows take the place of the headings, so data still starts at row 3. The sheet
    // folder's name doubles as the medal's name; finding it in the asset below shows that the text
    // came from this language's spreadsheet.
    WriteSheet(Sheet(sheets, "MedalTable"),
               {{}, {}, {1.0, std::string(sheets), std::string("desc")}});
    EXPECT_EQ(tool.CreateAssets("MedalTableManager"), Asset(assets, "MedalTableManager"));
    EXPECT_NE(ReadFile(Asset(assets, "MedalTableManager")).find(sheets), std::string::npos);
  }
}

TEST_F(TableToolTest, IntCellsAreTruncatedTowardsZeroAndNumbersInTextCellsKeepTheirDigits) {
  struct Case {
    double cell;
    int value;
  };
  // The negative cells tell truncation from rounding down: -3.5 must give -3 where a floor would
  // give -4, and 99.9 must not round up to 100. 2147483647 is the largest int and still has to
  // fit.
  const Case cases[] = {{99.9, 99}, {12.7, 12}, {-3.5, -3},
                        {-0.5, 0},  {7, 7},     {2147483647, 2147483647}};
  Rows rows = {TankHeadings, {}};
  // The six cases get the IDs 1 to 6, so each value can be looked up again by its index plus one.
  for (size_t i = 0; i < std::size(cases); ++i) {
    rows.push_back(TankRow(static_cast<double>(i + 1), cases[i].cell));
  }
  // ID 8 follows 6, so the IDs here have a gap, which is no fault. 42.0 must come out as "42",
  // without a decimal part, and 2.5 as "2.5".
  rows.push_back({8.0, 42.0, 1.0, 1.0, 1.0, 1.0, 2.5});  // numbers in the two text columns
  WriteSheet(Sheet("JianTiTable", "TankTable"), rows);
  TableTool(OwnAssets()).CreateAssets("TankTableManager");
  UseOwnAssets();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(TankData::GetProduce(static_cast<int>(i + 1)), cases[i].value) << cases[i].cell;
  }
  EXPECT_EQ(TankData::GetName(8), "42");
  EXPECT_EQ(TankData::GetDesc(8), "2.5");
}

TEST_F(TableToolTest, DataEndsAtTheLastUsedRowAndEmptyTextCellsAreEmpty) {
  // A level row with its Desc and BGM left empty, and no rows after it.
  const std::string one = "One";
  // Column D (Desc) is blank inside the row, and the row stops after the nine tank counts in E to
  // M, so BGM in column N is missing at its end. Both kinds of blank must read as empty text.
  Rows rows = {{}, {}, {1.0, one, 100.0, {}, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}};
  WriteSheet(Sheet("JianTiTable", "LevelTable"), rows);
  TableTool(OwnAssets()).CreateAssets("LevelTableManager");
  UseOwnAssets();
  ASSERT_EQ(LevelData::Count(), 1);
  EXPECT_EQ(LevelData::GetDesc(1), "");
  EXPECT_EQ(LevelData::GetBGM(1), "");
  EXPECT_EQ(LevelData::GetTanks(1), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(TableToolTest, AGapInTheFirstColumnAboveMoreDataIsAFault) {
  // Last used row 12, row 8 blank: the rows below it would be lost.
  Rows rows = TankSheet(10);
  // rows[7] is spreadsheet row 8, tank 6. Tank 7 in row 9 is then the first data below the gap,
  // the row the fault has to name.
  rows[7].assign(rows[7].size(), std::monostate{});
  WriteSheet(Sheet("JianTiTable", "TankTable"), rows);
  ExpectFault(
      "TankTableManager",
      {Sheet("JianTiTable", "TankTable").string(),
       "row 8, column A (ID) is empty, so the table ends there, but row 9 still holds data"});
  EXPECT_FALSE(fs::exists(Asset("JT", "TankTableManager")));

  // A row without its ID but with other cells: the gap is the row itself.
  rows = TankSheet(3);
  // Three tanks fill rows 3 to 5, so this one becomes row 6.
  rows.push_back({std::monostate{}, std::string("orphan")});
  WriteSheet(Sheet("JianTiTable", "TankTable"), rows);
  // The whole message is needed here, because the second check looks for a repeat and not only for
  // a part.
  const std::string fault = FaultOf("TankTableManager");
  EXPECT_NE(fault.find("row 6, column A (ID) is empty, but the row still holds data"),
            std::string::npos)
      << fault;
  // The second search starts one character after the first hit, so finding nothing means one
  // mention. A message without any "row 6" is caught by the check above.
  EXPECT_EQ(fault.find("row 6", fault.find("row 6") + 1), std::string::npos)
      << "the row is named once: " << fault;
}

// A formula saved without its result has no value to import: the fault says so, for a number
// field and for a text field, and for the ID that would otherwise end the table.
TEST_F(TableToolTest, AFormulaWithoutASavedValueIsNamedAsSuch) {
  struct Case {
    const char* fixture;
    const char* place;
    const char* expected;
  };
  // These are ready-made spreadsheets because WriteSheet writes only numbers and strings, never
  // formulas. The ID case matters most: read as a blank, row 4 would quietly end the table after
  // one tank.
  const Case cases[] = {
      {"formula-no-value-produce.xlsx", "row 3, column C (Produce)", "expected a number"},
      {"formula-no-value-desc.xlsx", "row 3, column G (Desc)", "expected a text"},
      {"formula-no-value-id.xlsx", "row 4, column A (ID)", "expected a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    fs::create_directories(Sheet("JianTiTable", "TankTable").parent_path());
    // Each case goes to the same path, so the copy must replace the spreadsheet of the case
    // before.
    fs::copy_file(fs::path(TANKMERGE_TEST_DATA) / "xlsx" / c.fixture,
                  Sheet("JianTiTable", "TankTable"), fs::copy_options::overwrite_existing);
    ExpectFault(
        "TankTableManager",
        {c.place, std::string(c.expected) + ", the cell holds a formula without a saved value"});
    EXPECT_FALSE(fs::exists(Asset("JT", "TankTableManager")));
  }
}

using engine::test::PrintTo;

// One parameter of the suite below: the name becomes the last part of the test's name, the cell
// goes into Produce, and the message is the part of the fault that differs from case to case.
struct BadCell {
  const char* name;
  Cell cell;
  const char* message;
};

class TableToolBadCell : public TableToolTest, public ::testing::WithParamInterface<BadCell> {};

// A cell that does not fit its field: the fault names the file, row and column; the old asset
// stays exactly as it was.
TEST_P(TableToolBadCell, NamesTheCellAndKeepsTheOldAsset) {
  // This is no valid asset, which does not matter: the test compares it byte for byte after the
  // failed import.
  WriteFile(Asset("JT", "TankTableManager"), "the old asset");
  Rows rows = TankSheet(4);
  rows[4][2] = GetParam().cell;  // row 5, Produce
  WriteSheet(Sheet("JianTiTable", "TankTable"), rows);
  ExpectFault("TankTableManager", {Sheet("JianTiTable", "TankTable").string(),
                                   "row 5, column C (Produce)", GetParam().message});
  EXPECT_EQ(ReadFile(Asset("JT", "TankTableManager")), "the old asset");
}

// gtest wants each name to be unique and made of letters, digits or underscores. The two large
// numbers lie outside the int range of -2147483648 to 2147483647, and the fault must show them in
// full digits, not as 3e+09.
INSTANTIATE_TEST_SUITE_P(
    Cells, TableToolBadCell,
    ::testing::Values(BadCell{"Text", std::string("lots"),
                              "expected a number, found the text \"lots\""},
                      BadCell{"Empty", std::monostate{}, "expected a number, the cell is empty"},
                      BadCell{"TooBig", 3e9, "3000000000 does not fit an int"},
                      BadCell{"TooSmall", -3e9, "-3000000000 does not fit an int"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableToolTest, AMissingOrBrokenSpreadsheetIsNamed) {
  // The steps build on each other: first there is no file, then one that is not a spreadsheet.
  ExpectFault("InvestTableManager", {Sheet("JianTiTable", "InvestTable").string(), "not found"});
  // An .xlsx file is a zip archive, so plain comma-separated text under that name fails on
  // opening.
  WriteFile(Sheet("JianTiTable", "InvestTable"), "ID,Name\n");
  ExpectFault("InvestTableManager", {Sheet("JianTiTable", "InvestTable").string(), "not a zip"});
  ExpectFault("ShopTableManager", {"unknown table asset class \"ShopTableManager\""});
  // None of the three faults may even create the output folder.
  EXPECT_FALSE(fs::exists(OwnAssets() / "Resources"));
}

TEST_F(TableToolTest, AnAssetFolderThatCannotBeMadeIsAFaultNotASuccess) {
  WriteSheet(Sheet("JianTiTable", "TankTable"), TankSheet(1));
  // A plain file sits where a folder is needed, so making the JT folder below it must fail,
  // whatever rights the test runs with. The spreadsheet itself is good, so the fault comes from
  // the writing side.
  WriteFile(OwnAssets() / "Resources" / "DataAssets", "a file where the folder should be");
  ExpectFault("TankTableManager", {"cannot create", "DataAssets"});
}

TEST_F(TableToolTest, CommandLineWritesEveryTableAndPrintsALineForEach) {
  for (const char* folder : {"JianTiTable", "FanTiTable", "EnglishTable"}) {
    WriteSheet(Sheet(folder, "TankTable"), TankSheet(2));
    WriteSheet(Sheet(folder, "MedalTable"), {{}, {}, {1.0, std::string("m"), std::string("d")}});
    WriteSheet(Sheet(folder, "InvestTable"),
               {{}, {}, {1.0, std::string("i"), std::string("d"), 5.0, 1.0}});
    const std::string l = "l", d = "d", music = "Level1";
    // Nine tank counts in E to M, then the music in column N.
    WriteSheet(Sheet(folder, "LevelTable"),
               {{}, {}, {1.0, l, 10.0, d, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, music}});
  }
  std::string out, err;
  EXPECT_EQ(Run({"all", "all"}, out, err), 0) << err;
  // Three languages times four tables gives twelve lines, one for each asset.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 12) << out;
  EXPECT_NE(out.find("wrote " + Asset("TC", "LevelTableManager").string() + " (1 rows)"),
            std::string::npos)
      << out;
  for (const char* folder : {"JT", "TC", "EN"}) {
    for (const char* script :
         {"TankTableManager", "LevelTableManager", "MedalTableManager", "InvestTableManager"}) {
      EXPECT_TRUE(fs::exists(Asset(folder, script))) << folder << "/" << script;
    }
  }

  EXPECT_EQ(Run({"English", "MedalTableManager"}, out, err), 0) << err;
  // Compared as a whole, so one language and one table print this line and nothing else.
  EXPECT_EQ(out, "wrote " + Asset("EN", "MedalTableManager").string() + " (1 rows)\n");
}

TEST_F(TableToolTest, CommandLineWithOneBadSpreadsheetWritesNothingAtAll) {
  for (const char* folder : {"JianTiTable", "FanTiTable", "EnglishTable"}) {
    WriteSheet(Sheet(folder, "TankTable"), TankSheet(2));
  }
  Rows bad = TankSheet(2);
  // The bad sheet belongs to only one of the three languages; the other two are good and must
  // still not be written.
  bad[3][4] = std::string("hard");  // FanTi row 4, Hit
  WriteSheet(Sheet("FanTiTable", "TankTable"), bad);
  WriteFile(Asset("JT", "TankTableManager"), "old JT");

  const LanguageType before = LocalizeType::languageType;
  std::string out, err;
  // A fault in a table gives 1; wrong arguments give 2, as the next test checks.
  EXPECT_EQ(Run({"all", "TankTableManager"}, out, err), 1);
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find(Sheet("FanTiTable", "TankTable").string() + ": row 4, column E (Hit)"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("no table asset written"), std::string::npos);
  // The JianTi sheet has no fault, yet its old asset stays. So no asset may be replaced until
  // every requested spreadsheet has been read.
  EXPECT_EQ(ReadFile(Asset("JT", "TankTableManager")), "old JT");
  EXPECT_FALSE(fs::exists(Asset("EN", "TankTableManager")));
  // A run over all languages must leave the global display language as it found it, also when it
  // fails.
  EXPECT_EQ(LocalizeType::languageType, before);
}

TEST_F(TableToolTest, CommandLineRefusesUnknownArguments) {
  std::string out, err;
  // In turn: an unknown language, an unknown table class, and a missing second argument.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"Klingon", "all"}, {"JianTi", "ShopTableManager"}, {"JianTi"}}) {
    EXPECT_EQ(Run(args, out, err), 2);
    EXPECT_NE(err.find("usage: TableTool"), std::string::npos) << err;
  }
  EXPECT_FALSE(fs::exists(OwnAssets() / "Resources"));
}

}  // namespace
