/*
 * Breaks text into lines in one forward pass over the code points. The pass keeps the running
 * width and the latest index where a new line may start, and on overflow it falls back to that
 * index. The pair rules below decide which indexes qualify. Empty text still yields one empty
 * line, and so does whatever follows a final newline.
 */
#include "engine/render/TextLayout.h"

namespace engine {

namespace {

bool IsWide(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool IsClosing(char32_t c) {
  static constexpr std::u32string_view kClosing =
      U",.!?;:)]}%\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1B\uFF1A\uFF09\uFF3D\uFF5D"
      U"\u300D\u300F\u300B\u3009\u3011\u3015\u2019\u201D\u2026\u30FC";
  return kClosing.find(c) != std::u32string_view::npos;
}

bool IsOpening(char32_t c) {
  static constexpr std::u32string_view kOpening =
      U"([{\uFF08\uFF3B\uFF5B\u300C\u300E\u300A\u3008\u3010\u3014\u2018\u201C";
  return kOpening.find(c) != std::u32string_view::npos;
}

int Width(std::span<const int> advances, size_t begin, size_t end) {
  int w = 0;
  for (size_t i = begin; i < end; ++i) w += advances[i];
  return w;
}

}  // namespace

bool TextLayout::CanBreakBetween(char32_t before, char32_t after) {
  if (IsSpace(after)) return false;  // spaces stay at the end of the line they follow
  // Tested before the space rule, so a comma after a space still can't start a line.
  if (IsClosing(after) || IsOpening(before)) return false;
  if (IsSpace(before)) return true;
  return IsWide(before) || IsWide(after);
}

std::vector<TextLayout::Line> TextLayout::Break(std::u32string_view text,
                                                std::span<const int> advances, int maxWidth,
                                                size_t maxLines) {
  // The limit is compared only after a push, so zero would never match there.
  if (maxLines == 0) return {};
  std::vector<Line> lines;
  auto push = [&](size_t begin, size_t end) {
    size_t trimmed = end;
    while (trimmed > begin && IsSpace(text[trimmed - 1])) --trimmed;
    lines.push_back({begin, trimmed, Width(advances, begin, trimmed)});
  };

  size_t lineStart = 0;
  size_t lastBreak = 0;  // where a new line may start, 0: nowhere on this line yet
  int width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == U'\n') {
      push(lineStart, i);
      if (lines.size() == maxLines) return lines;
      lineStart = i + 1;
      lastBreak = 0;
      width = 0;
      continue;
    }
    // A space never wraps, since push trims it; i > lineStart keeps at least one code point on
    // each line.
    if (maxWidth > 0 && !IsSpace(c) && i > lineStart && width + advances[i] > maxWidth) {
      size_t cut = lastBreak > lineStart ? lastBreak : i;
      push(lineStart, cut);
      if (lines.size() == maxLines) return lines;
      lineStart = cut;
      lastBreak = 0;
      // The code points from cut to i move down. With advances of 10 and maxWidth 50, "ab cdef"
      // overflows at e: cut is 3, the line is [0, 2), and width restarts at 20.
      width = Width(advances, lineStart, i);
    }
    width += advances[i];
    if (i + 1 < text.size() && CanBreakBetween(c, text[i + 1])) lastBreak = i + 1;
  }
  push(lineStart, text.size());
  return lines;
}

}  // namespace engine
