// TableTool <JianTi|FanTi|English|all> <TankTableManager|...|all> [--assets DIR]
// Rebuilds table assets from their spreadsheets.
#include <iostream>
#include <string>
#include <vector>

#include "tables/tool/TableTool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return TableTool::Run(args, std::cout, std::cerr);
}
