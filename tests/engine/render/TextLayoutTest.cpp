/*
 * Pins down line breaking and UTF-8 conversion by exact results. Each table row runs through one
 * parameterised test that gives every code point the same advance, so expected widths can be
 * worked out by hand. The UTF-8 tests call the decoder and encoder directly and share no state
 * with the table.
 */
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/text/Utf8.h"
#include "tests/engine/CaseName.h"

namespace engine {
namespace {

using engine::test::PrintTo;

struct BreakCase {
  // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  std::u32string text;
  // 0 means no limit: only newlines break.
  int maxWidth;
  // Start, end (exclusive) and width; a newline or the spaces at a break belong to neither line.
  std::vector<TextLayout::Line> lines;  // every character advances 10
};

class TextLayoutTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(TextLayoutTest, BreaksLinesWhereAReaderExpects) {
  const BreakCase& c = GetParam();
  std::vector<int> advances(c.text.size(), 10);
  EXPECT_EQ(TextLayout::Break(c.text, advances, c.maxWidth), c.lines);
}

// With width 30, "一二三，四" has room for three characters, but the comma would then start line two,
// so 三 moves down with it.
INSTANTIATE_TEST_SUITE_P(
    Render, TextLayoutTest,
    ::testing::Values(
        BreakCase{"NoWidthBreaksOnlyAtNewlines", U"ab cd\nef", 0, {{0, 5, 50}, {6, 8, 20}}},
        BreakCase{"LatinWrapsAtSpaces", U"aa bb cc", 55, {{0, 5, 50}, {6, 8, 20}}},
        BreakCase{"SpacesHangAtTheLineEnd", U"aa   bb", 45, {{0, 2, 20}, {5, 7, 20}}},
        BreakCase{"ChineseBreaksBetweenAnyCharacters", U"一二三四五", 30, {{0, 3, 30}, {3, 5, 20}}},
        BreakCase{
            "NoLineStartsWithClosingPunctuation", U"一二三，四", 30, {{0, 2, 20}, {2, 5, 30}}},
        BreakCase{"NoLineEndsWithOpeningPunctuation", U"一二「三」", 30, {{0, 2, 20}, {2, 5, 30}}},
        BreakCase{
            "WordWiderThanTheLineIsCut", U"abcdefgh", 35, {{0, 3, 30}, {3, 6, 30}, {6, 8, 20}}},
        BreakCase{"LatinInsideChineseStaysWhole",
                  U"金币gold一",
                  45,
                  {{0, 2, 20}, {2, 6, 40}, {6, 7, 10}}},
        BreakCase{"EmptyTextIsOneEmptyLine", U"", 30, {{0, 0, 0}}},
        BreakCase{"EmptyLinesAreKept", U"a\n\nb", 30, {{0, 1, 10}, {2, 2, 0}, {3, 4, 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Test, DecodesTextAndReplacesEveryBadByte) {
  EXPECT_EQ(Utf8::Decode("a\xE4\xB8\xAD\xF0\x9F\x98\x80"), (std::u32string{U'a', 0x4E2D, 0x1F600}));
  // Split literal: in one piece, the hex escape would swallow the b.
  EXPECT_EQ(Utf8::Decode("\xFF"
                         "b"),
            (std::u32string{0xFFFD, U'b'}));
  EXPECT_EQ(Utf8::Decode("\xE4\xB8"), (std::u32string{0xFFFD, 0xFFFD}));           // cut short
  EXPECT_EQ(Utf8::Decode("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));           // overlong '/'
  // These bytes would give U+D800; each becomes its own U+FFFD.
  EXPECT_EQ(Utf8::Decode("\xED\xA0\x80"), (std::u32string(3, char32_t{0xFFFD})));  // surrogate
  EXPECT_EQ(Utf8::Decode("\xF4\x90\x80\x80"), (std::u32string(4, char32_t{0xFFFD})));  // > U+10FFFF
}

TEST(Utf8Test, EncodesBackToTheSameBytes) {
  // Must be valid UTF-8, since replaced bytes cannot be restored.
  const std::string text = "金币 +5 \xF0\x9F\x98\x80 gold";
  EXPECT_EQ(Utf8::Encode(Utf8::Decode(text)), text);
}

}  // namespace
}  // namespace engine
