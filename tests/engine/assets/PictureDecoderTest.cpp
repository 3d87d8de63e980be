/*
 * Exercises PictureDecoder on well-formed, broken and oversized pictures: what it reads from a
 * header, what it refuses, and how it rasterises an SVG. The fixture tests go through Sprite::Load
 * and drawing and look at the captured warnings, while the others call the decoder directly on
 * bytes built in memory. Refusals come back as a null surface or an empty header with the reason
 * in `why`, which is cleared between calls so that an earlier message cannot satisfy a later
 * check. Surfaces that do come back belong to the test, which frees them with SDL_FreeSurface.
 */
#include "engine/assets/PictureDecoder.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "tests/engine/CaseName.h"
#include "tests/engine/assets/HostilePictures.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

using PictureDecoderTest = RenderFixture;

constexpr Color kWhite{1, 1, 1, 1};

TEST_F(PictureDecoderTest, WithoutSdlImagePicturesDrawAsNothingWithOneWarning) {
  WriteQuadrants("Quadrants");
  WriteFile("Square.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                          R"(<rect width="10" height="10" fill="#ff0000"/></svg>)");
  // The decoder library has to be switched before the sprites load, since the two loads below are
  // what must run into the missing library.
  PictureDecoder::UseLibrary("libSDL2_image-not-installed.so.0");
  Box("Png", nullptr, {-200, 0}, {200, 200}, kWhite, Sprite::Load("Textures/Quadrants"));
  Box("Svg", nullptr, {200, 0}, {200, 200}, kWhite, Sprite::Load("Textures/Square"));
  Draw();
  PictureDecoder::UseLibrary("");

  EXPECT_EQ(Lit().count, 0) << "nothing is drawn without a decoder";
  // rfind with position 0 matches only at the start of the warning. Two pictures fail here, yet
  // the library's absence must be reported once, not once per picture.
  EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                          [](const std::string& w) {
                            return w.rfind("pictures: SDL_image cannot be loaded", 0) == 0 &&
                                   w.find("libSDL2_image-not-installed.so.0") != std::string::npos;
                          }),
            1);
  EXPECT_TRUE(Warned("picture does not decode")) << "the picture is named";

  // With the system's SDL_image both come up.
  Runtime::Reset();
  // The same two paths are loaded again below, so results cached while there was no decoder must
  // not answer for them.
  Sprite::ClearCache();
  UseOutput(kWidth, kHeight);
  Box("Png", nullptr, {-200, 0}, {200, 200}, kWhite, Sprite::Load("Textures/Quadrants"));
  Box("Svg", nullptr, {200, 0}, {200, 200}, kWhite, Sprite::Load("Textures/Square"));
  Draw();
  // The PNG is sampled 50 off the box's position on both axes, inside one quadrant and away from
  // the lines where the colours meet. The SVG is a single colour, so its middle will do.
  EXPECT_TRUE(Near(At(-250, 50), {255, 0, 0}));
  EXPECT_TRUE(Near(At(200, 0), {255, 0, 0}));
}

TEST_F(PictureDecoderTest, BytesThatAreNoPictureFailWithTheReason) {
  std::string why;
  // The eight signature bytes are correct, so only what follows them gives the data away as no
  // picture.
  EXPECT_EQ(PictureDecoder::Decode("\x89PNG\r\n\x1a\nbroken", why), nullptr);
  EXPECT_FALSE(why.empty());
  why.clear();
  EXPECT_EQ(PictureDecoder::DecodeFile(TextureFile("Missing.png"), why), nullptr);
  EXPECT_NE(why.find("Missing.png"), std::string::npos) << why;
}

using engine::test::PrintTo;

// An empty `header` means Inspect must refuse the bytes and say why. The bytes are a std::string
// because pictures contain zero bytes, which would end a C string early.
struct HeaderCase {
  const char* name;
  std::string bytes;
  std::optional<PictureDecoder::Header> header;
};

TEST(PictureHeader, TellsTheFormatAndTheDeclaredSizeWithoutDecoding) {
  // Some sizes are derived: 12pt is 12 * 96 / 72 = 16 pixels, and a width of 30 on a 300 x 150
  // viewBox gives a height of 15. The cut JPEG ends at byte 26, after the first of its two height
  // bytes. The 30000 x 30000 PNG is accepted here because Inspect only reports the size; Decode is
  // what applies the limit.
  const HeaderCase cases[] = {
      {"Png", PngDeclaring(30000, 30000), {{PictureDecoder::Format::Png, 30000, 30000}}},
      {"Jpeg", JpegDeclaring(900, 1350), {{PictureDecoder::Format::Jpeg, 900, 1350}}},
      {"JpegFillBytes",
       "\xFF\xD8\xFF\xFF" + JpegDeclaring(7, 9).substr(2),
       {{PictureDecoder::Format::Jpeg, 7, 9}}},
      {"Svg", SvgDeclaring("24", "12pt"), {{PictureDecoder::Format::Svg, 24, 16}}},
      {"SvgViewBox",
       R"(<svg viewBox="0 0 300 150" width="30">)",
       {{PictureDecoder::Format::Svg, 30, 15}}},
      {"PngZeroWide", PngDeclaring(0, 10), std::nullopt},
      {"PngAbsurd", PngDeclaring(0x80000000u, 10), std::nullopt},
      {"JpegScanBeforeFrame", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), std::nullopt},
      {"JpegCutInItsFrame", JpegDeclaring(10, 10).substr(0, 26), std::nullopt},
      {"SvgInfinite", SvgDeclaring("1e400", "10"), std::nullopt},
      {"Text", "<html>503</html>", std::nullopt},
      {"Empty", "", std::nullopt},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    auto header = PictureDecoder::Inspect(c.bytes, why);
    // Once this holds, a missing header below is an expected refusal, and a present one means
    // c.header can be dereferenced too.
    ASSERT_EQ(header.has_value(), c.header.has_value()) << why;
    if (!header) {
      EXPECT_FALSE(why.empty());
      continue;
    }
    EXPECT_EQ(header->format, c.header->format);
    EXPECT_EQ(header->width, c.header->width);
    EXPECT_EQ(header->height, c.header->height);
  }
}

TEST(PictureHeader, TheShippedAdvertPicturesAreMeasuredAsTheyDecode) {
  std::ifstream in(Resources::AssetsRoot() / "Bucket/adb/1.jpg", std::ios::binary);
  // If the file cannot be opened the string is empty, which Inspect refuses, so the test stops at
  // the assertion below with a reason.
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::string why;
  auto header = PictureDecoder::Inspect(bytes, why);
  ASSERT_TRUE(header) << why;
  SDL_Surface* surface = PictureDecoder::Decode(bytes, why);
  ASSERT_NE(surface, nullptr) << why;
  EXPECT_EQ(header->width, surface->w);
  EXPECT_EQ(header->height, surface->h);
  SDL_FreeSurface(surface);
}

// The cases one pixel over on a single side cover very little area, so they pass only if each side
// is checked by itself and not just the pixel count.
TEST(PictureHeader, PicturesDeclaringMoreThanTheLimitAreRefusedBeforeDecoding) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"Png30000Square", PngDeclaring(30000, 30000)},
      {"PngOneSideTooLong", PngDeclaring(PictureDecoder::kMaxSide + 1, 1)},
      {"Jpeg30000Square", JpegDeclaring(30000, 30000)},
      {"JpegOneSideTooLong", JpegDeclaring(1, PictureDecoder::kMaxSide + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_EQ(PictureDecoder::Decode(c.bytes, why), nullptr);
    EXPECT_NE(why.find("more than the 4096 x 4096"), std::string::npos) << why;
    why.clear();
    EXPECT_EQ(Sprite::FromBytes(c.name, c.bytes, why), nullptr);
    EXPECT_NE(why.find("more than"), std::string::npos) << why;
  }
  // At the limit a picture is tried: this one then fails for its missing rows, not its size.
  std::string why;
  // At 4096 RGB pixels a row takes 4096 * 3 + 1 = 12289 bytes, and the stream holds 64 in all, so
  // decoding still has to fail.
  EXPECT_EQ(PictureDecoder::Decode(PngDeclaring(PictureDecoder::kMaxSide, 16), why), nullptr);
  EXPECT_EQ(why.find("more than"), std::string::npos) << why;
}

TEST(PictureHeader, AnSvgIsRasterisedOnlyAtASizeWithinTheLimit) {
  // Tall and thin: a modest width asks for a height past the limit.
  const std::string tall = SvgDeclaring("10", "10000");
  std::string why;
  // A side given as 0 follows from the other by the picture's proportions: width 100 on a 10 x
  // 10000 picture asks for 100 * 1000 = 100000 rows, while width 4 below asks for 4000 and fits.
  EXPECT_EQ(PictureDecoder::RasteriseSvg(tall, 100, 0, why), nullptr);
  EXPECT_NE(why.find("more than"), std::string::npos) << why;
  why.clear();
  EXPECT_EQ(PictureDecoder::RasteriseSvg(SvgDeclaring("10", "10"), 0, 100000, why), nullptr);
  EXPECT_NE(why.find("more than"), std::string::npos) << why;
  SDL_Surface* fine = PictureDecoder::RasteriseSvg(tall, 4, 0, why);
  ASSERT_NE(fine, nullptr) << why;
  EXPECT_EQ(fine->w, 4);
  EXPECT_EQ(fine->h, 4000);
  SDL_FreeSurface(fine);
}

struct BandCase {
  const char* name;
  const char* root;  // the <svg ...> element's attributes
  int width, height, bands;
};

class SvgBandTest : public ::testing::TestWithParam<BandCase> {};

// A large picture is made in bands side by side: stitched together they are the picture made
// whole, with shapes, strokes and a gradient running across the bands' edges.
TEST_P(SvgBandTest, BandsStitchedTogetherAreThePictureMadeWhole) {
  const BandCase& c = GetParam();
  const std::string svg =
      std::string("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" ") + c.root +
      R"(><defs><linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="200">)"
      R"(<stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/>)"
      R"svg(</linearGradient></defs><rect x="0" y="0" width="100" height="200" fill="url(#g)"/>)svg"
      R"(<circle cx="50" cy="100" r="37.3" fill="#00ff00" stroke="#000" stroke-width="3"/>)"
      R"(<path d="M3 7 L97 193 L60 20 Z" fill="#ffff00" fill-opacity="0.6"/></svg>)";
  std::string why;
  // Two pictures to compare with: `whole` comes from the same call as the bands, but with all rows
  // at once, and `reference` from the ordinary call, which works out the height itself.
  SDL_Surface* whole = PictureDecoder::RasteriseSvgRows(svg, c.width, c.height, 0, c.height, why);
  ASSERT_NE(whole, nullptr) << why;
  SDL_Surface* reference = PictureDecoder::RasteriseSvg(svg, c.width, 0, why);
  ASSERT_NE(reference, nullptr) << why;
  ASSERT_EQ(reference->w, c.width);
  // A band starts its shapes' edges afresh at its first row, where the whole picture steps down
  // to it: edges may fall a fraction of a pixel apart, nothing more.
  auto apart = [](const Uint8* a, const Uint8* b) {
    // Two pixels count as apart when any of their four channels differs by more than 2 out of 255.
    int most = 0;
    for (int k = 0; k < 4; ++k) most = std::max(most, std::abs(a[k] - b[k]));
    return most > 2;
  };
  long bandsApart = 0, wholeApart = 0;
  for (int b = 0; b < c.bands; ++b) {
    // Each band ends where the next begins, even when the height does not divide evenly: 600 rows
    // in 7 bands start at 0, 85, 171 and so on, giving 85 or 86 rows each with no gap or overlap.
    const int top = c.height * b / c.bands, rows = c.height * (b + 1) / c.bands - top;
    SDL_Surface* band = PictureDecoder::RasteriseSvgRows(svg, c.width, c.height, top, rows, why);
    ASSERT_NE(band, nullptr) << why;
    ASSERT_EQ(band->w, c.width);
    ASSERT_EQ(band->h, rows);
    for (int y = 0; y < rows; ++y) {
      // Rows are found by pitch, as a surface may pad them beyond 4 * width bytes. Row y of the
      // band is row top + y of the whole.
      const auto* got = static_cast<const Uint8*>(band->pixels) + y * band->pitch;
      const auto* want = static_cast<const Uint8*>(whole->pixels) + (top + y) * whole->pitch;
      // The reference's height is its own and is not asserted, so the row is clamped to its last
      // one to stay inside its pixels.
      const auto* made = static_cast<const Uint8*>(reference->pixels) +
                         std::min(top + y, reference->h - 1) * reference->pitch;
      for (int x = 0; x < c.width; ++x) {
        bandsApart += apart(got + 4 * x, want + 4 * x) ? 1 : 0;
        wholeApart += apart(want + 4 * x, made + 4 * x) ? 1 : 0;
      }
    }
    SDL_FreeSurface(band);
  }
  const long pixels = static_cast<long>(c.width) * c.height;
  // For 300 x 600 that allows fewer than 5400 of 180000 pixels between bands and whole, and fewer
  // than 1800 between whole and reference.
  EXPECT_LT(bandsApart, pixels * 3 / 100) << "the bands differ from the whole picture";
  // And the whole, mapped onto its size, is the picture as it is rasterised for its width.
  EXPECT_LT(wholeApart, pixels / 100);
  SDL_FreeSurface(whole);
  SDL_FreeSurface(reference);
}

// Every target size keeps the drawing's 1:2 proportions, so the height RasteriseSvg derives from
// the width should agree with the one given to RasteriseSvgRows. The case names become test names,
// so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    PictureDecoder, SvgBandTest,
    ::testing::Values(BandCase{"ViewBoxAndSize",
                               R"(width="100" height="200" viewBox="0 0 100 200")", 300, 600, 7},
                      BandCase{"SizeOnly", R"(height="200" width="100")", 300, 600, 4},
                      BandCase{"ViewBoxOnly", R"(viewBox="0,0,100,200")", 151, 302, 3},
                      BandCase{"ViewBoxWithAnOrigin",
                               R"(width="50mm" height="100mm" viewBox="0 0 100 200" id="x")", 512,
                               1024, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureHeader, BandsOutsideThePictureOrOfAnUnsizedSvgAreRefused) {
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)";
  std::string why;
  // Rows 8 to 11 are asked of a picture 10 rows high; the next call asks for no rows at all.
  EXPECT_EQ(PictureDecoder::RasteriseSvgRows(svg, 10, 10, 8, 4, why), nullptr);
  EXPECT_FALSE(why.empty());
  why.clear();
  EXPECT_EQ(PictureDecoder::RasteriseSvgRows(svg, 10, 10, 0, 0, why), nullptr);
  EXPECT_FALSE(why.empty());
  why.clear();
  // A percentage width with no viewBox gives no size to scale from, even though the requested rows
  // are in range.
  EXPECT_EQ(PictureDecoder::RasteriseSvgRows(R"(<svg width="10%" height="5"/>)", 10, 10, 0, 5, why),
            nullptr);
  EXPECT_FALSE(why.empty());
}

TEST_F(PictureDecoderTest, AnAssetPictureOverTheLimitIsReportedAndDrawsAsNothing) {
  WriteFile("Huge.png", PngDeclaring(30000, 30000));
  // The refusal has to travel through Sprite::Load as a null sprite, with a warning that names
  // both the file and the declared size.
  EXPECT_EQ(Sprite::Load("Textures/Huge"), nullptr);
  EXPECT_TRUE(Warned("Huge.png: the picture is 30000 x 30000 pixels"))
      << ::testing::PrintToString(warnings);
}

}  // namespace
}  // namespace engine::test
