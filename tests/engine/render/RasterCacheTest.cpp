// Rasterised pictures kept between runs: a hit gives the same pixels back, anything else misses.
#include "engine/render/RasterCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

class RasterCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("tankmerge-raster-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    RasterCache::SetFolder(folder_);
    RasterCache::SetBudget(0);  // the least, whatever window a test before drew
  }
  void TearDown() override {
    RasterCache::SetFolder({});
    RasterCache::SetBudget(0);
    std::filesystem::remove_all(folder_);
  }
  static SDL_Surface* Picture(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) px[y * (s->pitch / 4) + x] = 0x80000000u | (y << 8) | x;
    }
    return s;
  }
  std::filesystem::path folder_;
};

TEST_F(RasterCacheTest, AStoredPictureComesBackOnlyForTheSameBytesAndSize) {
  const std::string svg = "<svg width='7' height='5'/>";
  SDL_Surface* original = Picture(7, 5);
  EXPECT_EQ(RasterCache::Load(svg, 7, 5), nullptr) << "nothing stored yet";
  RasterCache::Store(svg, 7, 5, original);

  SDL_Surface* back = RasterCache::Load(svg, 7, 5);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 7);
  EXPECT_EQ(back->h, 5);
  for (int y = 0; y < 5; ++y) {
    // Rows are compared one by one over their 28 bytes of pixels, as the two surfaces may differ
    // in pitch and in what their padding holds.
    EXPECT_EQ(0, std::memcmp(static_cast<char*>(back->pixels) + y * back->pitch,
                             static_cast<char*>(original->pixels) + y * original->pitch, 7 * 4));
  }
  SDL_FreeSurface(back);

  EXPECT_EQ(RasterCache::Load(svg, 14, 10), nullptr) << "another size";
  EXPECT_EQ(RasterCache::Load(svg + " ", 7, 5), nullptr) << "an edited picture";

  // A file cut short (a crash while writing by an older build, a full disk) is not used.
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    // The pixels alone need 7 * 5 * 4 = 140 bytes, so 20 cannot hold the picture.
    std::filesystem::resize_file(entry.path(), 20);
  }
  EXPECT_EQ(RasterCache::Load(svg, 7, 5), nullptr);
  SDL_FreeSurface(original);
}

// Read into pixels the caller holds (a locked texture), rows wider than the picture: only its
// own size is read, and a miss or a longer file leaves the caller to make the picture.
TEST_F(RasterCacheTest, APictureIsReadIntoTheCallersPixelsOnlyAtItsSize) {
  const std::string svg = "<svg width='7' height='5'/>";
  SDL_Surface* original = Picture(7, 5);
  // Rows of 12 pixels, 48 bytes, for a picture 7 wide: five pixels at the end of each row are not
  // the picture's and must keep their filler value.
  const int pitch = 12 * 4;
  std::vector<Uint32> pixels(12 * 5, 0xDEADBEEFu);
  EXPECT_FALSE(RasterCache::Has(svg, 7, 5));
  EXPECT_FALSE(RasterCache::LoadInto(svg, 7, 5, pixels.data(), pitch));
  RasterCache::Store(svg, 7, 5, original);
  EXPECT_TRUE(RasterCache::Has(svg, 7, 5));
  ASSERT_TRUE(RasterCache::LoadInto(svg, 7, 5, pixels.data(), pitch));
  for (int y = 0; y < 5; ++y) {
    EXPECT_EQ(0, std::memcmp(&pixels[y * 12],
                             static_cast<char*>(original->pixels) + y * original->pitch, 7 * 4));
    EXPECT_EQ(pixels[y * 12 + 7], 0xDEADBEEFu) << "past the picture's own row";
  }
  EXPECT_FALSE(RasterCache::Has(svg, 5, 7));
  // 5 x 7 has as many pixels as 7 x 5, so the amount of data alone could not tell the two apart.
  EXPECT_FALSE(RasterCache::LoadInto(svg, 5, 7, pixels.data(), pitch)) << "another size";
  // A row of 24 bytes cannot hold the 28 that seven pixels need, so the read is refused, not cut
  // to fit.
  EXPECT_FALSE(RasterCache::LoadInto(svg, 7, 5, pixels.data(), 6 * 4)) << "rows too short";
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    std::ofstream(entry.path(), std::ios::app) << "trailing";
  }
  EXPECT_FALSE(RasterCache::Has(svg, 7, 5)) << "a file of another length";
  SDL_FreeSurface(original);
}

// A text's picture is found by its source alone: its size is whatever it was stored at.
TEST_F(RasterCacheTest, APictureStoredAtAnySizeComesBackAtItsOwn) {
  SDL_Surface* original = Picture(9, 4);
  EXPECT_EQ(RasterCache::Load("text|金币", 0, 0), nullptr);
  // Zero for both sizes stores the picture under its source alone; its real size has to come back
  // from the stored file.
  RasterCache::Store("text|金币", 0, 0, original);
  SDL_Surface* back = RasterCache::Load("text|金币", 0, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 9);
  EXPECT_EQ(back->h, 4);
  EXPECT_EQ(0, std::memcmp(back->pixels, original->pixels, 9 * 4));
  EXPECT_EQ(RasterCache::Load("text|金币", 9, 4), nullptr) << "a sized entry is another one";
  SDL_FreeSurface(back);
  SDL_FreeSurface(original);
}

TEST_F(RasterCacheTest, AFolderOverItsBudgetDropsTheFilesUsedLongestAgoFirst) {
  std::filesystem::create_directories(folder_);
  // A picture stored long ago and read again in this run, as a backdrop shown at every start.
  SDL_Surface* picture = Picture(3, 3);
  RasterCache::Store("used", 3, 3, picture);
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    std::filesystem::last_write_time(
        entry.path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(200));
  }
  SDL_FreeSurface(RasterCache::Load("used", 3, 3));
  RasterCache::SetFolder(folder_);  // a new run: it trims again

  const std::uintmax_t each = RasterCache::kBudgetBytes / 8;
  for (int i = 0; i < 10; ++i) {
    auto file = folder_ / ("old" + std::to_string(i) + ".raw");
    std::ofstream(file) << "x";
    std::filesystem::resize_file(file, each);
    std::filesystem::last_write_time(
        file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(100 - i));
  }
  RasterCache::Store("new", 3, 3, picture);
  SDL_Surface* back = RasterCache::Load("new", 3, 3);
  EXPECT_NE(back, nullptr);
  SDL_FreeSurface(back);
  std::uintmax_t total = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) total += entry.file_size();
  EXPECT_LE(total, RasterCache::kBudgetBytes);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "old0.raw"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "old9.raw"));
  back = RasterCache::Load("used", 3, 3);
  EXPECT_NE(back, nullptr) << "a picture read in the last run was dropped as written long ago";
  SDL_FreeSurface(back);
  SDL_FreeSurface(picture);
}

// A larger window's pictures are larger: the budget follows it, never below the least.
TEST_F(RasterCacheTest, TheBudgetFollowsTheWindowAboveTheLeast) {
  std::filesystem::create_directories(folder_);
  RasterCache::SetBudget(RasterCache::kBudgetBytes * 2);
  const std::uintmax_t each = RasterCache::kBudgetBytes / 8;
  for (int i = 0; i < 12; ++i) {
    auto file = folder_ / ("old" + std::to_string(i) + ".raw");
    std::ofstream(file) << "x";
    std::filesystem::resize_file(file, each);
  }
  SDL_Surface* picture = Picture(3, 3);
  RasterCache::Store("new", 3, 3, picture);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "old0.raw")) << "1.5 budgets of the least kept";
  RasterCache::SetBudget(1);
  EXPECT_EQ(RasterCache::Budget(), RasterCache::kBudgetBytes);
  SDL_FreeSurface(picture);
}

TEST_F(RasterCacheTest, OffWithoutAFolder) {
  RasterCache::SetFolder({});
  SDL_Surface* original = Picture(3, 3);
  RasterCache::Store("x", 3, 3, original);
  EXPECT_EQ(RasterCache::Load("x", 3, 3), nullptr);
  // SetUp names the folder without creating it, so its absence shows that Store wrote nothing.
  EXPECT_FALSE(std::filesystem::exists(folder_));
  SDL_FreeSurface(original);
}

}  // namespace
}  // namespace engine
