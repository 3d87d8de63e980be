/*
 * Imports spreadsheets into table assets. Build picks the record type from the asset class name,
 * reads the rows of the current language's workbook into a fresh asset and returns its text with
 * the target path; Save then writes that text. The folders follow LocalizeType::languageType, so
 * the language must be set before Build. Run switches it for each language asked for, restores it,
 * and saves only when every build has succeeded. Reader errors and bad cells both end up as
 * TableToolError.
 */
#include "tables/tool/TableTool.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "base/LocalizeType.h"
#include "engine/assets/Resources.h"
#include "engine/assets/XlsxReader.h"
#include "tables/InvestTableManager.h"
#include "tables/LevelTableManager.h"
#include "tables/MedalTableManager.h"
#include "tables/TableLanguage.h"
#include "tables/TankTableManager.h"

namespace fs = std::filesystem;
using engine::XlsxReader;

namespace {

constexpr int FirstDataRow = 3;  // rows 1 and 2 are headings

// Where a cell is, for messages: "row 5, column C (Produce)".
std::string CellPlace(int row, int column, const std::string& field) {
  return "row " + std::to_string(row) + ", column " + XlsxReader::ColumnName(column) + " (" +
         field + ")";
}

// Whole numbers below 1e15 are written as integers because the shortest form of a double may use
// an exponent: 100000 would come out as "1e+05". Other numbers take that shortest form, such as
// "2.5". Either form fits in the 32 bytes.
std::string NumberText(double number) {
  char buffer[32];
  if (number == std::trunc(number) && std::fabs(number) < 1e15) {
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(number));
    return std::string(buffer, end);
  }
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, end);
}

// With its default settings dump throws type_error on a string that is not UTF-8, so a trial dump
// serves as the check and its result is dropped.
bool IsValidUtf8(const std::string& s) {
  try {
    (void)nlohmann::json(s).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

// A formula saved without its result (written by a program that does not calculate) has no value
// to import; saving the sheet in a spreadsheet program stores the results.
void RefuseFormulaWithoutValue(const XlsxReader::Cell& cell, const std::string& where,
                               const char* expected) {
  if (cell.formula && cell.IsEmpty()) {
    throw TableToolError(where + ": expected " + expected +
                         ", the cell holds a formula without a saved value; open the sheet in a "
                         "spreadsheet program and save it, so that its results are stored");
  }
}

// The value of one cell for an int field: a number, truncated towards zero.
int IntCell(const XlsxReader::Cell& cell, const std::string& where) {
  using CellType = XlsxReader::CellType;
  if (cell.type != CellType::Number) {
    // This comes before the plain empty check, since a formula without a result is empty as well
    // and would get the less helpful message.
    RefuseFormulaWithoutValue(cell, where, "a number");
    if (cell.IsEmpty()) throw TableToolError(where + ": expected a number, the cell is empty");
    if (cell.type == CellType::Text) {
      throw TableToolError(where + ": expected a number, found the text \"" + cell.text + "\"");
    }
    throw TableToolError(where + ": expected a number, found " +
                         (cell.type == CellType::Boolean ? std::string("a true/false value")
                                                         : "the error " + cell.text));
  }
  // The range is tested after truncation, so 12.9 gives 12, -3.7 gives -3 and 2147483647.9 still
  // fits. It has to be tested before the cast, because converting a double outside the int range
  // is undefined.
  double whole = std::trunc(cell.number);
  if (whole < -2147483648.0 || whole > 2147483647.0) {
    throw TableToolError(where + ": " + NumberText(cell.number) + " does not fit an int");
  }
  return static_cast<int>(whole);
}

// The value of one cell for a text field: its text; a number in its shortest form.
std::string TextCell(const XlsxReader::Cell& cell, const std::string& where) {
  using CellType = XlsxReader::CellType;
  // An empty text cell is allowed, unlike an empty int cell, so only a formula without a result
  // has to be refused first.
  RefuseFormulaWithoutValue(cell, where, "a text");
  switch (cell.type) {
    case CellType::Empty:
      return {};
    case CellType::Number:
      return NumberText(cell.number);
    // The reader keeps a true/false value in the number member, with zero for false.
    case CellType::Boolean:
      return cell.number != 0 ? "TRUE" : "FALSE";
    case CellType::Error:
      throw TableToolError(where + ": expected a text, found the error " + cell.text);
    case CellType::Text:
      break;
  }
  // Only real text cells reach this point; the other kinds have returned or thrown above.
  if (!IsValidUtf8(cell.text)) throw TableToolError(where + ": the text is not valid UTF-8");
  return cell.text;
}

}  // namespace

TableTool::TableTool(fs::path assetsRoot) : assetsRoot(std::move(assetsRoot)) {}

// Reads the language at each call, so the same TableTool gives another folder once LocalizeType
// changes.
fs::path TableTool::excelsFolderPath() const {
  return assetsRoot / "LocalizeInfo" / TableLanguage::SheetFolder(LocalizeType::languageType);
}

fs::path TableTool::scriptTablePath() const {
  return assetsRoot / "Resources" / "DataAssets" /
         TableLanguage::AssetFolder(LocalizeType::languageType);
}

namespace {
// Makes a throwaway asset just to read the names its constructor sets; the columns come from the
// record type's field list.
template <class Manager>
TableTool::Table Describe() {
  Manager asset;
  return {asset.scriptName, asset.itemName, TableRecord::Columns<typename Manager::RecordType>()};
}
}  // namespace

// Built on the first call and never changed afterwards, so references and pointers into it stay
// valid, including those from FindTable.
const std::vector<TableTool::Table>& TableTool::Tables() {
  static const std::vector<Table> tables = {
      Describe<TankTableManager>(), Describe<LevelTableManager>(), Describe<MedalTableManager>(),
      Describe<InvestTableManager>()};
  return tables;
}

// Gives nullptr for an unknown name, which Run uses to reject a bad argument before reading any
// spreadsheet.
const TableTool::Table* TableTool::FindTable(std::string_view managerName) {
  for (const Table& table : Tables()) {
    if (table.managerName == managerName) return &table;
  }
  return nullptr;
}

// Fills the asset from its workbook, one record per row. The first bad cell throws, so a table
// reports one fault at a time.
template <class Manager>
void TableTool::GameReadExcel(Manager& asset) const {
  using Record = typename Manager::RecordType;
  const fs::path file = excelsFolderPath() / (asset.itemName + ".xlsx");
  const std::string name = file.string();
  try {
    XlsxReader sheet(file);
    const int last = sheet.LastRow();
    int row = FirstDataRow;
    asset.dataArray.clear();
    // A first cell holding a formula is read (and refused) like any other cell, not taken as
    // the end of the table.
    auto holdsSomething = [](const XlsxReader::Cell& c) { return !c.IsEmpty() || c.formula; };
    // The loop leaves row at the first row whose first cell is empty, or just past the last row.
    // The gap check below depends on that value.
    for (; row <= last && holdsSomething(sheet.At(row, 1)); ++row) {
      Record record{};
      int column = 0;
      TableRecord::ForEachField(record, [&](const char* field, auto& value) {
        // Columns are matched by position alone; the heading texts are not compared. For
        // TankTable, ID is column 1, Name 2 and Produce 3 (C), so reordering Fields() changes
        // which column a field reads.
        ++column;
        const std::string where = name + ": " + CellPlace(row, column, field);
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, int>) {
          value = IntCell(sheet.At(row, column), where);
        } else {
          value = TextCell(sheet.At(row, column), where);
        }
      });
      asset.dataArray.push_back(std::move(record));
    }
    // A row with an empty first cell ends the table; anything below it would be lost, so the
    // sheet must have no such gap above its last used row.
    if (int below = sheet.NextUsedRow(row); below > 0) {
      const std::string gap =
          name + ": " + CellPlace(row, 1, TableRecord::Columns<Record>()[0].name) + " is empty";
      // If the table stops at row 8 and row 8 itself has data in another column, its ID is
      // missing. If the next data is in row 11, the message names row 11 instead, so the user can
      // see what would be dropped.
      if (below == row) {
        throw TableToolError(gap +
                             ", but the row still holds data; fill in the ID or clear "
                             "the row");
      }
      throw TableToolError(gap + ", so the table ends there, but row " + std::to_string(below) +
                           " still holds data; fill in the ID or remove the rows below it");
    }
  } catch (const engine::XlsxError& e) {
    // Turned into the tool's own error type, the one Run catches and prints.
    throw TableToolError(e.what());
  }
}

template <class Manager>
TableTool::Output TableTool::BuildTable() const {
  Manager asset;
  GameReadExcel(asset);
  Output output;
  output.scriptName = asset.scriptName;
  // The path is fixed here, while the language is still the one being built, so saving later does
  // not depend on LocalizeType.
  output.file = scriptTablePath() / (asset.scriptName + ".asset");
  output.text = asset.ToText();
  output.rows = static_cast<int>(asset.dataArray.size());
  return output;
}

// The names here must match those in Tables(): a table listed there without a branch here would
// pass the argument check in Run and then fail as unknown.
TableTool::Output TableTool::Build(std::string_view fileManagerName) const {
  if (fileManagerName == "TankTableManager") return BuildTable<TankTableManager>();
  if (fileManagerName == "LevelTableManager") return BuildTable<LevelTableManager>();
  if (fileManagerName == "MedalTableManager") return BuildTable<MedalTableManager>();
  if (fileManagerName == "InvestTableManager") return BuildTable<InvestTableManager>();
  throw TableToolError("unknown table asset class \"" + std::string(fileManagerName) + "\"");
}

void TableTool::Save(const Output& output) const {
  const fs::path folder = output.file.parent_path();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw TableToolError("cannot create " + folder.string() + ": " + ec.message());
  // The temporary file sits beside the asset so that the rename stays within one file system; the
  // process ID keeps parallel runs apart.
  fs::path temp = output.file;
  temp += ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << output.text;
    // Closing flushes the buffer, so a full disk may show only now. The stream must be closed
    // before it is tested.
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      throw TableToolError("cannot write " + temp.string());
    }
  }
  fs::rename(temp, output.file, ec);
  if (ec) {
    // Cleaning up with a separate code keeps the rename's error for the message.
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw TableToolError("cannot replace " + output.file.string() + ": " + ec.message());
  }
}

// Works on the language now in LocalizeType and lets any TableToolError from either step through
// to the caller.
fs::path TableTool::CreateAssets(std::string_view fileManagerName) const {
  Output output = Build(fileManagerName);
  Save(output);
  return output.file;
}

int TableTool::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const char* usage =
      "usage: TableTool <JianTi|FanTi|English|all> "
      "<TankTableManager|LevelTableManager|MedalTableManager|InvestTableManager|all> "
      "[--assets DIR]\n";
  std::vector<std::string> positional;
  fs::path root = engine::Resources::AssetsRoot();
  for (size_t i = 0; i < args.size(); ++i) {
    // The option may stand before, between or after the two names; if it is repeated, the last
    // folder counts.
    if (args[i] == "--assets") {
      if (i + 1 >= args.size()) {
        err << "--assets needs a folder\n" << usage;
        return 2;
      }
      root = args[++i];
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) {
    err << usage;
    return 2;
  }

  std::vector<LanguageType> languages;
  if (positional[0] == "all") {
    // "all" for both arguments gives 3 languages times 4 tables, so 12 assets.
    languages.assign(std::begin(TableLanguage::All), std::end(TableLanguage::All));
  } else if (auto language = TableLanguage::FromName(positional[0])) {
    languages.push_back(*language);
  } else {
    err << "unknown language \"" << positional[0] << "\"\n" << usage;
    return 2;
  }
  std::vector<std::string> tables;
  if (positional[1] == "all") {
    for (const Table& table : Tables()) tables.push_back(table.managerName);
  } else if (FindTable(positional[1])) {
    tables.push_back(positional[1]);
  } else {
    err << "unknown table asset class \"" << positional[1] << "\"\n" << usage;
    return 2;
  }

  // Everything is read first: one bad spreadsheet leaves every asset as it was.
  const LanguageType before = LocalizeType::languageType;
  TableTool tool(root);
  std::vector<Output> outputs;
  int faults = 0;
  for (LanguageType language : languages) {
    LocalizeType::languageType = language;
    for (const std::string& table : tables) {
      try {
        outputs.push_back(tool.Build(table));
      } catch (const TableToolError& e) {
        // A failed table is counted and the loop goes on, so one run reports the first fault of
        // every bad spreadsheet.
        err << e.what() << "\n";
        ++faults;
      }
    }
  }
  // Restored before the fault check, so both outcomes leave the caller's language in place.
  LocalizeType::languageType = before;
  if (faults > 0) {
    err << "no table asset written\n";
    return 1;
  }
  for (const Output& output : outputs) {
    try {
      tool.Save(output);
    } catch (const TableToolError& e) {
      // A failed save stops the run; assets saved before it keep their new content.
      err << e.what() << "\n";
      return 1;
    }
    out << "wrote " << output.file.string() << " (" << output.rows << " rows)\n";
  }
  return 0;
}
