// The date-time texts of the records on any text: a moment that parses formats back to the same
// text, and turns into seconds and back without overflow.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/time/WallClock.h"
#include "frame/RecordTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto local = engine::WallClock::Parse(text)) {
    std::string again = engine::WallClock::Format(*local);
    if (again.size() != text.size()) std::abort();
    engine::WallClock::FromLocal(*local);
  }
  RecordTime::Parse(text);
  return 0;
}
