// However long a text is, its picture stays bounded: cut at the largest size a text may take,
// and at its box's height, with an ellipsis where it was cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/TextLayout.h"
#include "engine/render/TextRasterizer.h"
#include "tests/engine/CaseName.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

using TextBoundsTest = RenderFixture;

// One white run. A maxWidth or maxHeight of zero sets no limit, which the NoBox case below relies
// on.
TextRasterizer::Request Plain(std::string text, int pixelSize, int maxWidth = 0,
                              int maxHeight = 0) {
  TextRasterizer::Request request;
  request.runs = {{std::move(text), {1, 1, 1, 1}}};
  request.pixelSize = pixelSize;
  request.maxWidth = maxWidth;
  request.maxHeight = maxHeight;
  return request;
}

// Appends whole parts until at least the asked bytes are there, so no UTF-8 character is split and
// the result may run over: "example" for 1048576 bytes gives 149797 copies, 1048579 bytes. The
// part must not be empty, or the loop would not end.
std::string Repeat(const std::string& part, size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += part;
  return out;
}

// A missing picture equals nothing, not even another missing one, so two failed rasterisations
// cannot pass as a match.
bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y) {
    // Rows are compared one at a time over their visible pixels, four bytes each, because the
    // pitch may add padding whose bytes mean nothing.
    if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                    static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                    static_cast<size_t>(a->w) * 4) != 0) {
      return false;
    }
  }
  return true;
}

using engine::test::PrintTo;

struct HugeCase {
  const char* name;
  std::string text;
  int pixelSize, maxWidth;
};

TEST_F(TextBoundsTest, AHugeTextBecomesAPictureNoLargerThanTheLimit) {
  const HugeCase cases[] = {
      {"LinkOfAMegabyteWrapped", "https://" + Repeat("example", 1 << 20), 36, 600},
      {"LinkOfAMegabyteOnOneLine", "https://" + Repeat("example", 1 << 20), 36, 0},
      {"ChineseOnOneLine", Repeat("中文字", 300000), 48, 0},
      {"ManyShortLines", Repeat("a\n", 200000), 12, 0},
      {"MixedScriptsWrappedLarge", Repeat("坦克 tank Ёж ١٢٣ ", 60000), 512, 4000},
      {"WiderThanTheLimitToWrapAt", Repeat("word ", 40000), 20, 100000},
  };
  for (const HugeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto request = Plain(c.text, c.pixelSize, c.maxWidth);
    // Measure must predict the picture's exact size even when the text is cut, so both go through
    // the same request.
    const TextRasterizer::Size size = TextRasterizer::Measure(request);
    SDL_Surface* picture = TextRasterizer::Rasterize(request);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, size.width);
    EXPECT_EQ(picture->h, size.height);
    EXPECT_LE(picture->w, TextRasterizer::kMaxSide);
    EXPECT_LE(picture->h, TextRasterizer::kMaxSide);
    // Zero means no wrapping here; compared as a width it would fail every picture.
    if (c.maxWidth > 0) {
      EXPECT_LE(picture->w, c.maxWidth);
    }
    SDL_FreeSurface(picture);
  }
}

TEST_F(TextBoundsTest, LinesPastTheBoxAreCutAndTheLastShownEndsInAnEllipsis) {
  // Subtracting the one-line height leaves the step between lines, without any margin both
  // pictures share.
  const int lineSkip = TextRasterizer::Measure(Plain("a\nb", 30)).height -
                       TextRasterizer::Measure(Plain("a", 30)).height;
  ASSERT_GT(lineSkip, 0);
  const int threeLines = TextRasterizer::Measure(Plain("a\nb\nc", 30)).height;
  struct Case {
    const char* name;
    // Less than half a line of spare room adds no line: with a step of 36, the second case adds 17
    // pixels and still shows three. A height of 1 keeps the first line.
    int maxHeight;
    const char* shown;  // what the cut text looks like, written out
  } cases[] = {
      {"RoomForThree", threeLines, "one\ntwo\nthree\u2026"},
      {"HalfALineMoreIsStillThree", threeLines + lineSkip / 2 - 1, "one\ntwo\nthree\u2026"},
      {"TooSmallForOne", 1, "one\u2026"},
      {"RoomForAll", 100 * threeLines, "one\ntwo\nthree\nfour\nfive"},
      {"NoBox", 0, "one\ntwo\nthree\nfour\nfive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Surface* cut =
        TextRasterizer::Rasterize(Plain("one\ntwo\nthree\nfour\nfive", 30, 0, c.maxHeight));
    SDL_Surface* written = TextRasterizer::Rasterize(Plain(c.shown, 30));
    // The written text has no box, so equality also demands that the cut picture be only as tall
    // as the lines it shows.
    EXPECT_TRUE(SamePixels(cut, written));
    SDL_FreeSurface(cut);
    SDL_FreeSurface(written);
  }
}

TEST_F(TextBoundsTest, ALineTooWideForThePictureEndsInAnEllipsisWithinIt) {
  const std::string longLine = Repeat("m", 20000);
  SDL_Surface* picture = TextRasterizer::Rasterize(Plain(longLine, 40));
  ASSERT_NE(picture, nullptr);
  EXPECT_LE(picture->w, TextRasterizer::kMaxSide);
  // The cut must also come late: a picture stopping far short of the limit would pass the check
  // above.
  EXPECT_GT(picture->w, TextRasterizer::kMaxSide - 100);
  // The ellipsis is three dots at the end, lower than an m's top: the right end's top rows are
  // clear where an m would have ink.
  SDL_Surface* dots = TextRasterizer::Rasterize(Plain("\u2026", 40));
  SDL_Surface* m = TextRasterizer::Rasterize(Plain("m", 40));
  ASSERT_NE(dots, nullptr);
  ASSERT_NE(m, nullptr);
  // Finds the first row with ink at or right of x0, or the surface's height when there is none.
  // Alpha is read from the top byte, and faint edge pixels do not count.
  auto inkRows = [](SDL_Surface* s, int x0) {
    int top = s->h;
    for (int y = 0; y < s->h; ++y) {
      auto* row =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
      for (int x = x0; x < s->w; ++x) {
        if ((row[x] >> 24) > 128) top = std::min(top, y);
      }
    }
    return top;
  };
  EXPECT_EQ(inkRows(picture, picture->w - dots->w), inkRows(dots, 0));
  // Without this difference in height, the check above could not tell an ellipsis from an m.
  EXPECT_LT(inkRows(m, 0), inkRows(dots, 0));
  SDL_FreeSurface(picture);
  SDL_FreeSurface(dots);
  SDL_FreeSurface(m);
}

TEST(TextLayoutLines, BreakingStopsAtTheLinesAskedFor) {
  const std::u32string text = U"ab\ncd\nef gh";
  // Every character is 10 wide, so 25 holds two: "ef gh" breaks at its space and the text makes
  // four lines.
  const std::vector<int> advances(text.size(), 10);
  const auto all = TextLayout::Break(text, advances, 25);
  ASSERT_EQ(all.size(), 4u);
  // Limits below, at and beyond the four lines; the min keeps the expected range from running past
  // the end for 9.
  for (size_t limit : {size_t{1}, size_t{3}, size_t{4}, size_t{9}}) {
    const auto some = TextLayout::Break(text, advances, 25, limit);
    EXPECT_EQ(some,
              std::vector<TextLayout::Line>(all.begin(), all.begin() + std::min(limit, all.size())))
        << limit;
  }
  // Here zero means no lines at all, unlike a request's zero maxHeight.
  EXPECT_TRUE(TextLayout::Break(text, advances, 25, 0).empty());
}

TEST_F(TextBoundsTest, ALongWrappedTextDrawsInsideItsBox) {
  // 1000 x 200 canvas units around the centre: 200 x 40 output pixels around (108, 192).
  Label("Link", {0, 0}, {1000, 200}, "https://" + Repeat("example.com/", 400), 60);
  Draw();
  PixelBox lit = Lit();
  // An empty picture would satisfy the bounds below, so some ink is required first.
  EXPECT_GT(lit.count, 40);
  EXPECT_GE(lit.y0, 172 - 3);  // half a line of grace at most, and a pixel of rounding
  EXPECT_LE(lit.y1, 212 + 3);
}

}  // namespace
}  // namespace engine::test
