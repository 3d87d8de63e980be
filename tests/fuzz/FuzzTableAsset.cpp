// The table asset reader on any text, for each of the four tables: read whole, or reported with
// the problem and left empty.
#include <cstdint>
#include <string_view>

#include "tables/InvestTableManager.h"
#include "tables/LevelTableManager.h"
#include "tables/MedalTableManager.h"
#include "tables/TankTableManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  TankTableManager().Parse(text);
  LevelTableManager().Parse(text);
  MedalTableManager().Parse(text);
  InvestTableManager().Parse(text);
  return 0;
}
