// A returning player's pictures come from the raster cache, read straight into their textures:
// they must look exactly as they did when they were made.
#include <gtest/gtest.h>

#include "engine/render/RasterCache.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

using CachedPictureTest = RenderFixture;

TEST_F(CachedPictureTest, APictureFromTheCacheDrawsAsItDidWhenMade) {
  RasterCache::SetFolder(folder.Path() / "raster-cache");
  WriteFile("Badge.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
            R"(<rect width="40" height="20" fill="#2060c0"/>)"
            R"(<circle cx="20" cy="10" r="8" fill="#ffd040" fill-opacity="0.5"/></svg>)");
  WriteFile("Broken.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4">)");
  auto draw = [&] {
    Runtime::Reset();
    Sprite::ClearCache();
    UseOutput(kWidth, kHeight);
    Box("Badge", nullptr, {-100, 0}, {400, 200}, {1, 1, 1, 1}, Sprite::Load("Textures/Badge"));
    Box("Broken", nullptr, {300, 300}, {100, 100}, {1, 1, 1, 1}, Sprite::Load("Textures/Broken"));
    Draw();
    return Snapshot();
  };
  const auto made = draw();
  ASSERT_TRUE(RasterCache::Has(*Sprite::Load("Textures/Badge")->bytes, 80, 40))
      << "kept at its drawn size";
  const auto cached = draw();
  RasterCache::SetFolder({});
  EXPECT_EQ(cached, made);
  EXPECT_NE(At(-100, 0), (Rgb{0, 0, 0})) << "drawn at all";
  EXPECT_EQ(At(300, 300), (Rgb{0, 0, 0})) << "a broken picture draws as nothing";
}

}  // namespace
}  // namespace engine::test
