/*
 * Turns the JSON table sources into spreadsheets, one workbook per table and language. Run reads
 * each source once, has Sheet check it against the columns given by TableTool::Tables and lay it
 * out as a grid, and keeps the grids in memory. Write then puts each grid in a temporary workbook
 * and renames it over the target. Faults travel as TableToolError up to Run, which prints the
 * message and returns 1.
 */
#include "tables/tool/TableSheetWriter.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <climits>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/assets/Resources.h"
#include "tables/TableLanguage.h"
#include "tables/tool/TableTool.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The order here is the order in which Run builds and reports the spreadsheets of a table.
constexpr LanguageType Languages[] = {LanguageType::Simplified, LanguageType::Traditional,
                                      LanguageType::English};

// Finds the table a source describes by its itemName, not by its file name. The reference points
// into the static list of TableTool::Tables, so it stays valid after the call.
const TableTool::Table& TableOf(const json& source, const std::string& sourceName) {
  if (!source.is_object() || !source.contains("itemName") || !source["itemName"].is_string()) {
    throw TableToolError(sourceName + ": has no itemName");
  }
  const std::string itemName = source["itemName"].get<std::string>();
  for (const TableTool::Table& table : TableTool::Tables()) {
    if (table.itemName == itemName) return table;
  }
  throw TableToolError(sourceName + ": itemName \"" + itemName + "\" is not a table");
}

// A text of the source in one language: a plain string, or the language's entry of an object.
std::string LocalText(const json& value, LanguageType language, const std::string& where) {
  // A plain string serves every language, so the language is looked up only when the value is
  // something else. For English, {"JianTi": "a", "English": "b"} gives "b"; without the "English"
  // entry it is an error, with no fallback to another language.
  if (value.is_string()) return value.get<std::string>();
  const std::string key(TableLanguage::Name(language));
  if (!value.is_object() || !value.contains(key) || !value[key].is_string()) {
    throw TableToolError(where + ": needs a text for " + key);
  }
  return value[key].get<std::string>();
}

}  // namespace

// An empty file is a parse error too, so it is reported with the file name like any other broken
// source.
json TableSheetWriter::ReadSource(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw TableToolError(file.string() + ": cannot open");
  try {
    return json::parse(in);
  } catch (const json::parse_error& e) {
    throw TableToolError(file.string() + ": is not valid JSON: " + e.what());
  }
}

TableSheetWriter::Grid TableSheetWriter::Sheet(const json& source, const std::string& sourceName,
                                               LanguageType language) {
  // TableOf also proves that the source is an object, which the key lookups below rely on.
  const TableTool::Table& table = TableOf(source, sourceName);
  const size_t width = table.columns.size();
  Grid grid;

  std::vector<Value> names;
  for (const auto& column : table.columns) names.emplace_back(column.name);
  grid.push_back(names);

  const std::string languageName(TableLanguage::Name(language));
  // Indexing a const json with a missing key is not allowed, so contains has to come first here
  // and in the lookups below.
  const json* headings = source.contains("headings") ? &source["headings"] : nullptr;
  // The count must match the columns exactly: a TankTable source needs seven headings per
  // language, or the titles would stand over the wrong columns.
  if (!headings || !headings->contains(languageName) || !(*headings)[languageName].is_array() ||
      (*headings)[languageName].size() != width) {
    throw TableToolError(sourceName + ": headings." + languageName + " needs " +
                         std::to_string(width) + " texts");
  }
  std::vector<Value> titles;
  for (const json& title : (*headings)[languageName]) {
    if (!title.is_string()) throw TableToolError(sourceName + ": headings are texts");
    titles.emplace_back(title.get<std::string>());
  }
  grid.push_back(titles);

  if (!source.contains("rows") || !source["rows"].is_array()) {
    throw TableToolError(sourceName + ": has no rows");
  }
  const json& rows = source["rows"];
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string where = sourceName + ": rows[" + std::to_string(i) + "]";
    const json& row = rows[i];
    if (!row.is_object()) throw TableToolError(where + " is not an object");
    // Unknown keys are refused before the fields are read, so a misspelt field name is reported
    // under the name the writer typed.
    for (const auto& [key, value] : row.items()) {
      bool known = false;
      for (const auto& column : table.columns) known = known || column.name == key;
      if (!known) throw TableToolError(where + " has an unknown field " + key);
    }
    std::vector<Value> cells;
    // Cells follow the table's column order, whatever the order of keys in the JSON row. TableTool
    // reads the spreadsheet back by position, so this order must stay that of the record's fields.
    for (const auto& column : table.columns) {
      const std::string at = where + "." + column.name;
      if (!row.contains(column.name)) throw TableToolError(at + " is missing");
      const json& value = row[column.name];
      if (column.isInt) {
        if (!value.is_number_integer() || value.get<long long>() < INT_MIN ||
            value.get<long long>() > INT_MAX) {
          throw TableToolError(at + " must be an int");
        }
        // A double holds every 32-bit int exactly, so the spreadsheet's number format loses no
        // digits.
        cells.emplace_back(static_cast<double>(value.get<long long>()));
      } else {
        cells.emplace_back(LocalText(value, language, at));
      }
    }
    grid.push_back(std::move(cells));
  }
  return grid;
}

// Replaces the target only after the whole workbook has been written and closed.
void TableSheetWriter::Write(const Grid& grid, const std::string& sheetName, const fs::path& file) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec)
    throw TableToolError("cannot create " + file.parent_path().string() + ": " + ec.message());
  fs::path temp = file;
  // The temporary file lies in the target's folder so that the rename stays within one file
  // system. The process ID keeps two runs at the same time from sharing it.
  temp += ".tmp-" + std::to_string(::getpid()) + ".xlsx";

  lxw_workbook* wb = workbook_new(temp.string().c_str());
  if (!wb) throw TableToolError("cannot write " + temp.string());
  // A fixed creation date: the same sources give the same file.
  lxw_doc_properties properties = {};
  properties.created = 1704067200;  // 2024-01-01
  workbook_set_properties(wb, &properties);

  lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.c_str());
  lxw_format* heading = workbook_add_format(wb);
  format_set_bold(heading);
  lxw_format* wrap = workbook_add_format(wb);
  format_set_text_wrap(wrap);
  format_set_align(wrap, LXW_ALIGN_VERTICAL_TOP);
  // Keeps the two heading rows and the first column, the ID, in view while scrolling.
  worksheet_freeze_panes(ws, 2, 1);

  for (size_t r = 0; r < grid.size(); ++r) {
    for (size_t c = 0; c < grid[r].size(); ++c) {
      lxw_row_t row = static_cast<lxw_row_t>(r);
      lxw_col_t col = static_cast<lxw_col_t>(c);
      // Rows 0 and 1 of the grid are the field names and titles. Below them numbers get no format
      // and texts the wrapping one; an empty cell matches neither branch and is not written.
      lxw_format* format = r < 2 ? heading : nullptr;
      if (const double* number = std::get_if<double>(&grid[r][c])) {
        worksheet_write_number(ws, row, col, *number, format);
      } else if (const std::string* text = std::get_if<std::string>(&grid[r][c])) {
        worksheet_write_string(ws, row, col, text->c_str(), format ? format : wrap);
      }
    }
  }
  // Wide columns for the long texts, narrow ones for the numbers.
  if (!grid.empty()) {
    for (size_t c = 0; c < grid.front().size(); ++c) {
      // Widths come from the longest text in the column, headings included, held between 6 and 60:
      // 6 gives 6 * 0.9 + 2 = 7.4 and 60 gives 56. The size counts UTF-8 bytes, so a Chinese text
      // of 20 characters, at three bytes each, already reaches 60.
      size_t longest = 6;
      for (const auto& row : grid) {
        if (c < row.size()) {
          if (const std::string* text = std::get_if<std::string>(&row[c])) {
            longest = std::max(longest, std::min<size_t>(text->size(), 60));
          }
        }
      }
      worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                           static_cast<double>(longest) * 0.9 + 2, nullptr);
    }
  }
  // Closing is what assembles the file, and it also frees the workbook with its sheet and formats,
  // so none of these pointers may be used afterwards.
  lxw_error result = workbook_close(wb);
  if (result != LXW_NO_ERROR) {
    fs::remove(temp, ec);
    throw TableToolError("cannot write " + file.string() + ": " + lxw_strerror(result));
  }
  fs::rename(temp, file, ec);
  if (ec) {
    // A second error code keeps the rename's own error in ec for the message.
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw TableToolError("cannot replace " + file.string() + ": " + ec.message());
  }
}

int TableSheetWriter::Run(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err) {
  fs::path root = engine::Resources::AssetsRoot();
  for (size_t i = 0; i < args.size(); ++i) {
    // An --assets without a folder after it also falls through to the usage message.
    if (args[i] == "--assets" && i + 1 < args.size()) {
      root = args[++i];
    } else {
      err << "usage: TableSheetWriter [--assets DIR]\n";
      return 2;
    }
  }
  struct Sheet {
    Grid grid;
    std::string sheetName;
    fs::path file;
  };
  std::vector<Sheet> sheets;
  try {
    for (const TableTool::Table& table : TableTool::Tables()) {
      const fs::path sourceFile = root / "LocalizeInfo" / "Source" / (table.itemName + ".json");
      json source = ReadSource(sourceFile);
      for (LanguageType language : Languages) {
        sheets.push_back({TableSheetWriter::Sheet(source, sourceFile.string(), language),
                          table.itemName,
                          root / "LocalizeInfo" / TableLanguage::SheetFolder(language) /
                              (table.itemName + ".xlsx")});
      }
    }
    // All grids are built before the first write, so a fault in any source leaves the existing
    // spreadsheets as they were.
    for (const Sheet& sheet : sheets) {
      Write(sheet.grid, sheet.sheetName, sheet.file);
      // Sheet puts two heading rows in every grid, so the subtraction cannot wrap below zero; a
      // grid of 12 rows reports 10.
      out << "wrote " << sheet.file.string() << " (" << sheet.grid.size() - 2 << " rows)\n";
    }
  } catch (const TableToolError& e) {
    err << e.what() << "\n";
    return 1;
  }
  return 0;
}
