// The spreadsheet reader, tested on workbooks from writers other than itself: libxlsxwriter (in
// the test, with shared strings and, in constant-memory mode, inline strings) and the hand-built
// fixtures of tests/data/xlsx (made part by part by make_fixtures.py).
#include "engine/assets/XlsxReader.h"
#include "tests/engine/CaseName.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::XlsxError;
using engine::XlsxReader;
using CellType = XlsxReader::CellType;

const fs::path FixtureDir = fs::path(TANKMERGE_TEST_DATA) / "xlsx";

class XlsxReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          (std::string("xlsx-reader-") + info->name() + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
};

// Writes a workbook with libxlsxwriter; `fill` gets the first worksheet.
template <class Fill>
fs::path WriteWithLibxlsxwriter(const fs::path& file, bool constantMemory, Fill fill) {
  lxw_workbook_options options = {};
  options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* wb = workbook_new_opt(file.string().c_str(), &options);
  fill(wb);
  EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
  return file;
}

void ExpectText(const XlsxReader& r, int row, int col, const std::string& text) {
  SCOPED_TRACE(XlsxReader::CellName(row, col));
  EXPECT_EQ(r.At(row, col).type, CellType::Text);
  EXPECT_EQ(r.At(row, col).text, text);
}

void ExpectNumber(const XlsxReader& r, int row, int col, double number) {
  SCOPED_TRACE(XlsxReader::CellName(row, col));
  EXPECT_EQ(r.At(row, col).type, CellType::Number);
  EXPECT_DOUBLE_EQ(r.At(row, col).number, number);
}

void ExpectEmpty(const XlsxReader& r, int row, int col) {
  SCOPED_TRACE(XlsxReader::CellName(row, col));
  EXPECT_TRUE(r.At(row, col).IsEmpty());
}

TEST_F(XlsxReaderTest, ReadsNumbersSharedStringsAndSparseCellsFromLibxlsxwriter) {
  fs::path file = WriteWithLibxlsxwriter(dir / "tanks.xlsx", false, [](lxw_workbook* wb) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, "坦克");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    worksheet_write_string(ws, 0, 0, "ID", bold);
    worksheet_write_string(ws, 0, 1, "Name", bold);
    worksheet_write_string(ws, 0, 6, "Desc", bold);  // B..F left out: a sparse heading row
    worksheet_write_number(ws, 2, 0, 12.7, nullptr);
    worksheet_write_string(ws, 2, 1, "猎豹侦察车", nullptr);
    worksheet_write_number(ws, 3, 0, -3.5, nullptr);
    worksheet_write_string(ws, 3, 1, "ID", nullptr);  // the same shared string twice
    worksheet_write_number(ws, 4, 0, 2147483647, nullptr);
    worksheet_write_number(ws, 4, 2, 0, nullptr);
    worksheet_write_string(ws, 4, 3, "tab\tand\nnewline", nullptr);
    worksheet_write_string(ws, 4, 4, "bell\x07", nullptr);  // stored escaped as _x0007_
    worksheet_write_boolean(ws, 4, 5, 1, nullptr);
    // A formatted but empty cell further down is not a used row.
    worksheet_write_blank(ws, 9, 0, bold);
  });

  XlsxReader r(file);
  EXPECT_EQ(r.SheetName(), "坦克");
  EXPECT_EQ(r.LastRow(), 5);
  EXPECT_EQ(r.LastColumn(), 7);
  ExpectText(r, 1, 1, "ID");
  ExpectText(r, 1, 2, "Name");
  ExpectEmpty(r, 1, 3);
  ExpectText(r, 1, 7, "Desc");
  ExpectEmpty(r, 2, 1);
  ExpectNumber(r, 3, 1, 12.7);
  ExpectText(r, 3, 2, "猎豹侦察车");
  ExpectNumber(r, 4, 1, -3.5);
  ExpectText(r, 4, 2, "ID");
  ExpectNumber(r, 5, 1, 2147483647);
  ExpectNumber(r, 5, 3, 0);
  ExpectText(r, 5, 4, "tab\tand\nnewline");
  ExpectText(r, 5, 5, "bell\x07");
  EXPECT_EQ(r.At(5, 6).type, CellType::Boolean);
  EXPECT_EQ(r.At(5, 6).number, 1.0);
  ExpectEmpty(r, 10, 1);
  ExpectEmpty(r, 1000, 200);
}

TEST_F(XlsxReaderTest, ReadsInlineStringsOfConstantMemoryWorkbooks) {
  // In constant-memory mode libxlsxwriter writes every text as an inline string.
  fs::path file = WriteWithLibxlsxwriter(dir / "inline.xlsx", true, [](lxw_workbook* wb) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    worksheet_write_string(ws, 0, 0, "Name", nullptr);
    worksheet_write_string(ws, 1, 2, "末日要塞", nullptr);
    worksheet_write_number(ws, 6, 1, 99.9, nullptr);
  });
  XlsxReader r(file);
  EXPECT_EQ(r.SheetName(), "Sheet1");
  ExpectText(r, 1, 1, "Name");
  ExpectText(r, 2, 3, "末日要塞");
  ExpectNumber(r, 7, 2, 99.9);
  EXPECT_EQ(r.LastRow(), 7);
  EXPECT_EQ(r.LastColumn(), 3);
}

TEST_F(XlsxReaderTest, ReadsOnlyTheFirstSheetEvenWhenAnotherIsActive) {
  fs::path file = WriteWithLibxlsxwriter(dir / "two.xlsx", false, [](lxw_workbook* wb) {
    lxw_worksheet* first = workbook_add_worksheet(wb, "First");
    lxw_worksheet* second = workbook_add_worksheet(wb, "Second");
    worksheet_write_string(first, 0, 0, "mine", nullptr);
    worksheet_write_string(second, 0, 0, "not mine", nullptr);
    worksheet_write_string(second, 5, 0, "deeper", nullptr);
    worksheet_activate(second);
  });
  XlsxReader r(file);
  EXPECT_EQ(r.SheetName(), "First");
  ExpectText(r, 1, 1, "mine");
  EXPECT_EQ(r.LastRow(), 1);
}

TEST_F(XlsxReaderTest, AnEmptySheetHasNoUsedRow) {
  fs::path file = WriteWithLibxlsxwriter(
      dir / "empty.xlsx", false, [](lxw_workbook* wb) { workbook_add_worksheet(wb, nullptr); });
  XlsxReader r(file);
  EXPECT_EQ(r.LastRow(), 0);
  EXPECT_EQ(r.LastColumn(), 0);
  ExpectEmpty(r, 1, 1);
}

// independent.xlsx: the first sheet in workbook order ("Data") lives in sheet2.xml, is written
// with an "x:" prefix, and mixes inline, shared and rich strings, rows and cells without numbers.
TEST(XlsxReaderFixture, ReadsAWorkbookBuiltByHand) {
  XlsxReader r(FixtureDir / "independent.xlsx");
  EXPECT_EQ(r.SheetName(), "Data");
  EXPECT_EQ(r.LastRow(), 6);  // row 9 holds a styled cell and an empty text only
  EXPECT_EQ(r.LastColumn(), 5);

  ExpectText(r, 1, 1, "ID");
  ExpectEmpty(r, 1, 2);
  ExpectText(r, 1, 3, "Name");
  ExpectNumber(r, 2, 1, 12.7);
  ExpectNumber(r, 2, 2, -3.5);
  ExpectText(r, 2, 3, "Alpha");
  for (int row : {3, 4}) {
    for (int col = 1; col <= 5; ++col) ExpectEmpty(r, row, col);
  }
  ExpectNumber(r, 5, 1, 1000);
  EXPECT_EQ(r.At(5, 2).type, CellType::Boolean);
  ExpectText(r, 5, 3, "  ");      // blanks are text, not an empty cell
  ExpectText(r, 5, 4, "Bravo ");  // rich text runs joined, trailing blank kept
  ExpectText(r, 5, 5, "next");    // a cell without a name follows the one before it
  ExpectText(r, 6, 1, "calc");    // a row without a number follows the one before it
  EXPECT_TRUE(r.At(6, 1).formula) << "its value is the formula's saved result";
  EXPECT_FALSE(r.At(6, 2).formula);
  EXPECT_EQ(r.At(6, 2).type, CellType::Error);
  EXPECT_EQ(r.At(6, 2).text, "#DIV/0!");
  ExpectText(r, 6, 3, "坦克");  // the phonetic hint is not part of the text
  ExpectText(r, 6, 4, "line\rbreak");
  ExpectEmpty(r, 9, 1);
  ExpectEmpty(r, 9, 2);

  EXPECT_EQ(r.NextUsedRow(1), 1);
  EXPECT_EQ(r.NextUsedRow(3), 5);  // rows 3 and 4 are missing
  EXPECT_EQ(r.NextUsedRow(7), 0);  // row 9 holds no value
}

// A formula saved without its result (as programs that do not calculate write it) is a cell
// without a value that still says it holds a formula, and counts as used.
TEST(XlsxReaderFixture, AFormulaWithoutASavedResultHasNoValueButIsMarked) {
  XlsxReader r(FixtureDir / "formula-no-value-id.xlsx");
  EXPECT_EQ(r.LastRow(), 4);
  ExpectEmpty(r, 4, 1);
  EXPECT_TRUE(r.At(4, 1).formula);
  EXPECT_FALSE(r.At(3, 1).formula);
  ExpectNumber(r, 4, 3, 10);
}

using engine::test::PrintTo;

struct BadWorkbook {
  const char* name;
  std::string content;  // written to a file of that name; empty: use the fixture of that name
  const char* message;  // a part of the error's text
};

class XlsxReaderBadInput : public XlsxReaderTest,
                           public ::testing::WithParamInterface<BadWorkbook> {};

TEST_P(XlsxReaderBadInput, NamesTheFileAndTheFault) {
  const BadWorkbook& bad = GetParam();
  fs::path file = FixtureDir / bad.name;
  if (!bad.content.empty()) {
    file = dir / bad.name;
    std::ofstream(file, std::ios::binary) << bad.content;
  }
  try {
    XlsxReader r(file);
    FAIL() << "no error for " << bad.name;
  } catch (const XlsxError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find(file.string()), std::string::npos) << what;
    EXPECT_NE(what.find(bad.message), std::string::npos) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XlsxReaderBadInput,
    ::testing::Values(
        BadWorkbook{"notes.xlsx", "ID,Name\n1,Scout\n",
                    "not an .xlsx workbook (not a zip archive)"},
        BadWorkbook{"absent.xlsx", "", "file not found"},
        BadWorkbook{"missing-sheet.xlsx", "",
                    "worksheet \"Lost\" (xl/worksheets/sheet1.xml) is missing from the archive"},
        BadWorkbook{"no-sheet.xlsx", "", "the workbook has no worksheet"},
        BadWorkbook{"bad-shared-index.xlsx", "",
                    "cell B1: shared string 7 does not exist (the workbook has 1)"},
        // A few kilobytes that would parse into hundreds of megabytes: refused with the bound.
        BadWorkbook{"empty-cells.xlsx", "",
                    "part xl/worksheets/sheet1.xml holds 600006 XML tags, more than the 500000"},
        BadWorkbook{"huge-part.xlsx", "",
                    "part xl/worksheets/sheet1.xml expands to 17825904 bytes, more than the "
                    "16777216 a workbook part may have"}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name) {
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST_F(XlsxReaderTest, AFolderAnEmptyFileAndACutOffWorkbookAreErrors) {
  EXPECT_THROW(XlsxReader r(dir), XlsxError);

  fs::path empty = dir / "empty.xlsx";
  std::ofstream(empty, std::ios::binary).close();
  EXPECT_THROW(XlsxReader r(empty), XlsxError);

  // The first half of a good workbook: a download or a copy that stopped early.
  std::ifstream in(FixtureDir / "independent.xlsx", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::path cut = dir / "cut.xlsx";
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  EXPECT_THROW(XlsxReader r(cut), XlsxError);
}

TEST(XlsxReaderNames, ColumnsAndCellsAreNamedAsSpreadsheetsNameThem) {
  struct Case {
    int column;
    const char* name;
  };
  for (Case c : {Case{1, "A"}, Case{7, "G"}, Case{26, "Z"}, Case{27, "AA"}, Case{52, "AZ"},
                 Case{53, "BA"}, Case{702, "ZZ"}, Case{703, "AAA"}, Case{16384, "XFD"}}) {
    EXPECT_EQ(XlsxReader::ColumnName(c.column), c.name) << c.column;
  }
  EXPECT_EQ(XlsxReader::CellName(7, 2), "B7");
}

}  // namespace
