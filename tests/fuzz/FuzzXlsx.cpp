// The sheet reader on any bytes: an error it reports, never a crash, a hang or a runaway of
// memory (the bounds on expanded parts).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/assets/XlsxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = "/tmp/tankmerge-fuzz-" + std::to_string(getpid()) + ".xlsx";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    engine::XlsxReader reader(file);
    for (int row = reader.NextUsedRow(1); row > 0 && row <= reader.LastRow();
         row = reader.NextUsedRow(row + 1)) {
      for (int column = 1; column <= reader.LastColumn(); ++column) reader.At(row, column);
    }
  } catch (const engine::XlsxError&) {
  }
  return 0;
}
