/*
 * Draws a PNG and an SVG first with a library name that cannot be loaded and then with SDL_image
 * present, and checks what the decoder reports for bad input. Between the two drawings the runtime
 * and the sprite cache are reset, so the second one starts afresh. The decoder is also called
 * directly, where a failure gives null and fills in the reason.
 */
#include "engine/assets/PictureDecoder.h"

#include <gtest/gtest.h>

#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

using PictureDecoderTest = RenderFixture;

constexpr Color kWhite{1, 1, 1, 1};

TEST_F(PictureDecoderTest, WithoutSdlImagePicturesDrawAsNothingWithOneWarning) {
  WriteQuadrants("Quadrants");
  WriteFile("Square.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                          R"(<rect width="10" height="10" fill="#ff0000"/></svg>)");
  PictureDecoder::UseLibrary("libSDL2_image-not-installed.so.0");
  Box("Png", nullptr, {-200, 0}, {200, 200}, kWhite, Sprite::Load("Textures/Quadrants"));
  Box("Svg", nullptr, {200, 0}, {200, 200}, kWhite, Sprite::Load("Textures/Square"));
  Draw();
  PictureDecoder::UseLibrary("");

  EXPECT_EQ(Lit().count, 0) << "nothing is drawn without a decoder";
  // Two pictures fail here, yet the library is reported once and not per picture.
  EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                          [](const std::string& w) {
                            return w.rfind("pictures: SDL_image cannot be loaded", 0) == 0 &&
                                   w.find("libSDL2_image-not-installed.so.0") != std::string::npos;
                          }),
            1);
  EXPECT_TRUE(Warned("picture does not decode")) << "the picture is named";

  // With the system's SDL_image both come up.
  Runtime::Reset();
  // Drops the sprites loaded during the failed drawing.
  Sprite::ClearCache();
  UseOutput(kWidth, kHeight);
  Box("Png", nullptr, {-200, 0}, {200, 200}, kWhite, Sprite::Load("Textures/Quadrants"));
  Box("Svg", nullptr, {200, 0}, {200, 200}, kWhite, Sprite::Load("Textures/Square"));
  Draw();
  // The box spans x from -300 to -100, so this point lies well inside one quadrant, away from the
  // borders.
  EXPECT_TRUE(Near(At(-250, 50), {255, 0, 0}));
  EXPECT_TRUE(Near(At(200, 0), {255, 0, 0}));
}

TEST_F(PictureDecoderTest, BytesThatAreNoPictureFailWithTheReason) {
  std::string why;
  // The text opens like a PNG, so the failure comes from what follows.
  EXPECT_EQ(PictureDecoder::Decode("\x89PNG\r\n\x1a\nbroken", why), nullptr);
  EXPECT_FALSE(why.empty());
  why.clear();
  EXPECT_EQ(PictureDecoder::DecodeFile(TextureFile("Missing.png"), why), nullptr);
  EXPECT_NE(why.find("Missing.png"), std::string::npos) << why;
}

}  // namespace
}  // namespace engine::test
