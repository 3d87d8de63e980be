#pragma once
// UTF-8 to code points and back, for text drawing and measuring. Broken sequences read as
// U+FFFD, one per bad byte, so a damaged string still draws and measures without surprises.
#include <string>
#include <string_view>

namespace engine {

class Utf8 {
 public:
  static std::u32string Decode(std::string_view text);
  static void Append(std::string& out, char32_t codepoint);
  static std::string Encode(std::u32string_view codepoints);
};

}  // namespace engine
