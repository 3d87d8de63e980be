#pragma once
// Line breaking of a text for drawing: explicit newlines, and wrapping at a width. Latin words
// break at spaces; Chinese breaks between any two characters, except before closing punctuation
// ("，。！？" ...) and after opening punctuation, so a line never starts with a comma. A word wider
// than the line is cut where it overflows.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class TextLayout {
 public:
  struct Line {
    size_t begin = 0, end = 0;  // code points [begin, end), trailing spaces left out
    int width = 0;              // sum of the advances of those code points
    friend bool operator==(const Line&, const Line&) = default;
  };

  // advances[i] is the advance of text[i]; maxWidth <= 0 wraps only at newlines. At most
  // maxLines lines are made: a caller that shows no more stops laying out the rest.
  static std::vector<Line> Break(std::u32string_view text, std::span<const int> advances,
                                 int maxWidth, size_t maxLines = SIZE_MAX);
  static bool CanBreakBetween(char32_t before, char32_t after);
  static bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }
};

}  // namespace engine
