// The template loader on any text: parsed, and when it parses, built with the game's own
// behaviours and their fields, the way a window is made. Bad entries are logged, never fatal.
#include <cstdint>
#include <string_view>

#include "engine/assets/Templates.h"
#include "engine/platform/Journal.h"
#include "engine/platform/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto t = engine::Templates::Parse(text, "Prefabs/Fuzz/Input")) engine::Templates::Build(*t);
  engine::Journal::Clear();
  return 0;
}
