#pragma once
// Writes the table spreadsheets from the table sources, the files the table writers edit:
//
//   Assets/LocalizeInfo/Source/<itemName>.json
//     -> Assets/LocalizeInfo/<JianTiTable|FanTiTable|EnglishTable>/<itemName>.xlsx
//
// A source holds every row once, with its texts in all three languages side by side:
//
//   { "itemName": "TankTable",
//     "headings": { "JianTi": [...], "FanTi": [...], "English": [...] },
//     "rows": [ { "ID": 1, "Name": { "JianTi": "...", "FanTi": "...", "English": "..." }, ... } ] }
//
// A text the same in every language (a music name) may be written as a plain string. Row 1 of each
// spreadsheet holds the field names, row 2 the language's headings, and the records follow.
#include <filesystem>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "base/LanguageType.h"

class TableSheetWriter {
 public:
  // One cell: nothing, a number or a text.
  using Value = std::variant<std::monostate, double, std::string>;
  // Rows from row 1, cells from column A.
  using Grid = std::vector<std::vector<Value>>;

  // The spreadsheet of one language. Throws TableToolError naming the source, the row and the
  // field when the source does not fit its table.
  static Grid Sheet(const nlohmann::json& source, const std::string& sourceName,
                    LanguageType language);
  // The source file read and checked (TableToolError naming the file when it cannot be).
  static nlohmann::json ReadSource(const std::filesystem::path& file);
  // Writes a grid as a workbook with one worksheet; the file does not depend on when it was made.
  static void Write(const Grid& grid, const std::string& sheetName,
                    const std::filesystem::path& file);

  // The command line: TableSheetWriter [--assets DIR]. Writes every table's three spreadsheets,
  // one line per file; 0 on success, 1 on a fault (nothing is written then), 2 for bad arguments.
  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};
