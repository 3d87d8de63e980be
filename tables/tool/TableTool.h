#pragma once
// The table import tool: reads a table's spreadsheet for the language in LocalizeType and writes
// the table asset the game loads.
//
//   Assets/LocalizeInfo/<JianTiTable|FanTiTable|EnglishTable>/<itemName>.xlsx
//     -> Assets/Resources/DataAssets/<JT|TC|EN>/<scriptName>.asset
//
// Rows 1 and 2 of the first worksheet are headings; every row from row 3 down is one record, its
// columns the record's fields in order. The data ends at the first row whose first cell is empty.
// Any fault (a missing file, a text in an int column, a gap above more data) is an error naming
// the file, the row and the column, and no asset is written.
#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tables/TableRecord.h"

class TableToolError : public std::runtime_error {
 public:
  explicit TableToolError(const std::string& message) : std::runtime_error(message) {}
};

class TableTool {
 public:
  // `assetsRoot` is the game's Assets folder, which holds LocalizeInfo/ and Resources/.
  explicit TableTool(std::filesystem::path assetsRoot);

  // The current language's spreadsheet folder and asset folder.
  std::filesystem::path excelsFolderPath() const;
  std::filesystem::path scriptTablePath() const;

  // The four table asset classes, in the order "all" builds them, with their spreadsheet names
  // and columns.
  struct Table {
    std::string managerName;  // "TankTableManager", also the asset's scriptName
    std::string itemName;     // "TankTable", the spreadsheet's name
    std::vector<TableRecord::Column> columns;
  };
  static const std::vector<Table>& Tables();
  static const Table* FindTable(std::string_view managerName);

  // One table read from its spreadsheet, ready to be saved.
  struct Output {
    std::string scriptName;
    std::filesystem::path file;  // the asset file to write
    std::string text;            // its content
    int rows = 0;
  };

  // Reads the spreadsheet of a table asset class ("TankTableManager", ...). Throws
  // TableToolError for an unknown name or a spreadsheet that does not fit the table.
  Output Build(std::string_view fileManagerName) const;
  // Writes the asset through a temporary file and a rename, creating the folder when missing; the
  // old asset stays untouched when writing fails (TableToolError).
  void Save(const Output& output) const;
  // Build, then Save; the asset file written.
  std::filesystem::path CreateAssets(std::string_view fileManagerName) const;

  // The command line: TableTool <JianTi|FanTi|English|all> <table asset class|all> [--assets DIR].
  // Reads every table asked for before writing any; prints one line per table written, and each
  // fault on `err`. Returns 0 on success, 1 when a table could not be built, 2 for bad arguments.
  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

 private:
  template <class Manager>
  Output BuildTable() const;
  template <class Manager>
  void GameReadExcel(Manager& asset) const;

  std::filesystem::path assetsRoot;
};
