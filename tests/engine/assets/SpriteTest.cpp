/*
 * Loads pictures by asset path and checks size, caching and warnings, then draws them to see what
 * reaches the screen. Loading finds the file and reads its size; a picture that fails there gives
 * null and one warning. Pixel data is decoded at the first drawing, so damage behind a good header
 * shows up later. Two case tables drive the size and failure checks, with files written by the
 * fixture before each load.
 */
#include "engine/assets/Sprite.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/engine/CaseName.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

using SpriteTest = RenderFixture;

TEST_F(SpriteTest, PngKnowsItsNaturalSizeAndIsLoadedOnce) {
  // Quadrants of 3 pixels give a picture 6 by 6.
  WriteQuadrants("Tank/Tank1", 3);
  auto sprite = Sprite::Load("Textures/Tank/Tank1");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->width, 6);
  EXPECT_EQ(sprite->height, 6);
  EXPECT_FALSE(sprite->isSvg);
  EXPECT_EQ(sprite->assetPath, "Textures/Tank/Tank1");
  EXPECT_EQ(sprite->file, TextureFile("Tank/Tank1.png"));
  // Compares the sprites themselves, not their contents: the second load must return the one
  // already held.
  EXPECT_EQ(Sprite::Load("Textures/Tank/Tank1"), sprite);
  EXPECT_TRUE(warnings.empty());
}

using engine::test::PrintTo;

struct SvgCase {
  // Also becomes the last part of the test's name, so it has to be unique in its table and made of
  // letters, digits or underscores.
  const char* name;
  const char* attributes;
  int width, height;
};

class SvgSizeTest : public SpriteTest, public ::testing::WithParamInterface<SvgCase> {};

TEST_P(SvgSizeTest, SvgSizeComesFromWidthHeightOrViewBox) {
  WriteFile("Shape.svg",
            std::string("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" ") +
                GetParam().attributes + "><rect width=\"10\" height=\"10\" fill=\"red\"/></svg>");
  auto sprite = Sprite::Load("Textures/Shape");
  ASSERT_NE(sprite, nullptr) << (warnings.empty() ? "" : warnings.back());
  EXPECT_TRUE(sprite->isSvg);
  EXPECT_EQ(sprite->width, GetParam().width);
  EXPECT_EQ(sprite->height, GetParam().height);
}

// A point is 96/72 of a pixel, so 12pt by 9pt gives 16 by 12. With a width alone the height
// follows the viewBox ratio: 60 * 20 / 30 = 40. A percentage has nothing to refer to, so the
// viewBox size is taken.
INSTANTIATE_TEST_SUITE_P(
    Sprite, SvgSizeTest,
    ::testing::Values(SvgCase{"Plain", R"(width="24" height="16")", 24, 16},
                      SvgCase{"Pixels", R"(width="24px" height="16px")", 24, 16},
                      SvgCase{"Points", R"(width="12pt" height="9pt")", 16, 12},
                      SvgCase{"ViewBoxOnly", R"(viewBox="0 0 30 20")", 30, 20},
                      SvgCase{"WidthAndViewBox", R"(width="60" viewBox="0,0,30,20")", 60, 40},
                      SvgCase{"PercentFallsBackToViewBox",
                              R"(width="100%" height="100%" viewBox="0 0 30 20")", 30, 20},
                      SvgCase{"SingleQuotes", R"(height='50' width='40')", 40, 50}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  const char* fileName;  // written under Textures/ (nullptr: nothing)
  std::string bytes;
  const char* assetPath;
  const char* says;  // the warning names this and the file
};

class BadPictureTest : public SpriteTest, public ::testing::WithParamInterface<BadCase> {};

// Runs while the case table is built, before a fixture is set up, so it depends on nothing but the
// test data folder. A file that cannot be opened gives an empty string.
std::string CommittedGarbage() {
  std::ifstream in(std::string(TANKMERGE_TEST_DATA) + "/render/Garbage.png", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A PNG whose header is fine and whose pixel data is missing.
std::string TruncatedPng() {
  // The lengths are given because the bytes include zeros, where a plain C string would end.
  return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 29) +
         std::string("\x1f\xf3\xff\x61\0\0\0\x30IDAT", 12);
}

TEST_P(BadPictureTest, BadPictureIsNoneWithAWarningNamingIt) {
  const BadCase& c = GetParam();
  // A warning names the asset path when there is no file, and the full file path once one was
  // found.
  std::string named = c.assetPath;
  if (c.fileName) {
    WriteFile(c.fileName, c.bytes);
    named = TextureFile(c.fileName).string();
  }
  EXPECT_EQ(Sprite::Load(c.assetPath), nullptr);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(c.says), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find(named), std::string::npos) << warnings[0];

  // The game goes on: an image left without its picture draws as its plain colour.
  Box("Broken", nullptr, {0, 0}, {200, 200}, {0, 1, 0, 1}, Sprite::Load(c.assetPath));
  Draw();
  EXPECT_EQ(At(0, 0), (Rgb{0, 255, 0}));
}

// A path that climbs out of the resources with dots is reported as not found, just like a missing
// one.
INSTANTIATE_TEST_SUITE_P(
    Sprite, BadPictureTest,
    ::testing::Values(
        BadCase{"Missing", nullptr, "", "Textures/Nope", "picture not found"},
        BadCase{"OutsideTheResources", nullptr, "", "Textures/../../secret", "picture not found"},
        BadCase{"GarbageNamedPng", "Garbage.png", CommittedGarbage(), "Textures/Garbage",
                "does not decode"},
        BadCase{"EmptyPng", "Empty.png", "", "Textures/Empty", "does not decode"},
        BadCase{"SvgWithoutSize", "NoSize.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>",
                "Textures/NoSize", "does not decode"},
        BadCase{"TextNamedSvg", "Words.svg", "just words", "Textures/Words", "does not decode"}),
    [](const auto& info) { return std::string(info.param.name); });

// Loading reads only the header: pixel data that is broken behind a good one is found where the
// picture is first drawn, reported once with its file, and the image shows nothing.
TEST_F(SpriteTest, BrokenDataBehindAGoodHeaderIsReportedWhenFirstDrawnAndDrawsNothing) {
  WriteFile("Cut.png", TruncatedPng());
  auto sprite = Sprite::Load("Textures/Cut");
  // Not null, unlike a picture whose header fails: the size could be read.
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->width, 16);
  EXPECT_TRUE(warnings.empty());

  // Blue at the centre proves that the broken box drew nothing. Had it fallen back to its plain
  // colour, as a box without a sprite does, the centre would be green.
  Box("Backdrop", nullptr, {0, 0}, {200, 200}, {0, 0, 1, 1});
  Box("Broken", nullptr, {0, 0}, {200, 200}, {0, 1, 0, 1}, sprite);
  Draw();
  // A second drawing, to show that the warning is not repeated per frame.
  Draw();
  EXPECT_EQ(At(0, 0), (Rgb{0, 0, 255}));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("does not decode"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find(TextureFile("Cut.png").string()), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace engine::test
