// TableSheetWriter [--assets DIR]
// Writes the twelve table spreadsheets from the table sources in LocalizeInfo/Source.
#include <iostream>
#include <string>
#include <vector>

#include "tables/tool/TableSheetWriter.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return TableSheetWriter::Run(args, std::cout, std::cerr);
}
