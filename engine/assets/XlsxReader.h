#pragma once
// Reads the first worksheet (in workbook order) of an .xlsx workbook: numbers, shared and inline
// strings, booleans and error values, with sparse cells. Only values are read; styles, formulas
// and other sheets are ignored.
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "engine/assets/XlsxError.h"

namespace engine {

class XlsxReader {
 public:
  enum class CellType { Empty, Number, Text, Boolean, Error };

  struct Cell {
    CellType type = CellType::Empty;
    double number = 0.0;  // Number, and Boolean as 0 or 1
    std::string text;     // Text, and the code of an Error ("#DIV/0!")
    // The cell holds a formula; its value is the result the spreadsheet program saved with it,
    // and a formula saved without one reads as a cell without a value.
    bool formula = false;
    // A cell without a value, or holding the empty text.
    bool IsEmpty() const {
      return type == CellType::Empty || (type == CellType::Text && text.empty());
    }
  };

  // Opens the workbook and reads its first worksheet. Throws XlsxError naming the file (and the
  // part or cell) when the file is missing, is not a zip archive, has no worksheet, or holds
  // a part or value that cannot be read.
  explicit XlsxReader(const std::filesystem::path& file);

  const std::filesystem::path& File() const { return file; }
  const std::string& SheetName() const { return sheetName; }
  // The last row (1-based) holding a non-empty cell or a formula; 0 for a sheet without either.
  int LastRow() const { return lastRow; }
  // The same for columns, over every row.
  int LastColumn() const { return lastColumn; }
  // The cell at a 1-based row and column; an empty cell where the sheet has none.
  const Cell& At(int row, int column) const;
  // The first row at or after `row` that holds a non-empty cell or a formula; 0 when none does.
  int NextUsedRow(int row) const;

  // Spreadsheet names of columns and cells: 1 is "A", 28 is "AB"; (7, 2) is "B7".
  static std::string ColumnName(int column);
  static std::string CellName(int row, int column);

  // Largest sheet the reader accepts, as the spreadsheet format allows.
  static constexpr int MaxRows = 1048576;
  static constexpr int MaxColumns = 16384;

 private:
  std::filesystem::path file;
  std::string sheetName;
  std::map<std::pair<int, int>, Cell> cells;  // (row, column) -> value, non-empty cells only
  int lastRow = 0;
  int lastColumn = 0;
};

}  // namespace engine
