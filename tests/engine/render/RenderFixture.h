#pragma once
// A small offscreen canvas for drawing tests: a 216 x 384 software target (the 1080 x 1920
// canvas at a fifth), a clean scene, pictures written into a temporary resource folder, and the
// warnings the engine logs.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/platform/TestFolder.h"

namespace engine::test {

// Channels are ints, not bytes, so that Near can subtract them without wrapping and Pixel can
// return -1 for a point off the output.
struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(Rgb, Rgb) = default;
  friend std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
  }
};

// Each channel is compared on its own, limits included: with a tolerance of 3, an expected 128
// accepts 125 to 131.
inline ::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance = 3) {
  if (std::abs(actual.r - expected.r) <= tolerance &&
      std::abs(actual.g - expected.g) <= tolerance &&
      std::abs(actual.b - expected.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << actual << " is not near " << expected;
}

// Output pixels [x0, x1) x [y0, y1) that are not black.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int count = 0;
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
};

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 216, kHeight = 384;

  void SetUp() override {
    Runtime::Reset();
    Log::SetQuiet(true);
    // The listener captures this fixture, so TearDown has to replace it before the fixture is
    // destroyed.
    Log::SetListener([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    // Saved before the first assertion: TearDown runs even when SetUp fails, and restores whatever
    // is stored here.
    savedRoot = Resources::AssetsRoot();
    ASSERT_FALSE(folder.Path().empty());
    std::filesystem::create_directories(folder.Path() / "Resources" / "Textures");
    Resources::SetAssetsRoot(folder.Path());
    Sprite::ClearCache();
    UseOutput(kWidth, kHeight);
  }

  void TearDown() override {
    Runtime::Reset();
    CloseOutput();
    Sprite::ClearCache();
    Resources::SetAssetsRoot(savedRoot);
    Log::SetListener({});
    Log::SetQuiet(false);
  }

  // A rectangle object at a canvas position (its centre) with an Image of that colour.
  GameObject* Box(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                  Color color, std::shared_ptr<Sprite> sprite = nullptr) {
    GameObject* object = Scene::Current().CreateGameObject(name, parent);
    // The position is local to the parent: a child at {200, 0} under a parent turned by 90 degrees
    // appears at canvas point (0, 200).
    object->transform()->localPosition = {position.x, position.y, 0};
    object->transform()->sizeDelta = size;
    auto* image = object->AddComponent<Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    return object;
  }

  GameObject* Label(const std::string& name, Vector2 position, Vector2 size, std::string text,
                    int fontSize = 60, Color color = {1, 1, 1, 1}) {
    GameObject* object = Scene::Current().CreateGameObject(name, nullptr);
    object->transform()->localPosition = {position.x, position.y, 0};
    object->transform()->sizeDelta = size;
    auto* label = object->AddComponent<Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->color = color;
    return object;
  }

  // Draws onto a new software target of that size instead (the canvas is 1080 wide, so 1080 x
  // 1920 draws it one to one, as the headless game does).
  void UseOutput(int width, int height) {
    CloseOutput();
    Screen::SetSize(width, height);
    target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    renderer = std::make_unique<Renderer>(sdl);
    // Every new picture in its first frame, whatever the machine's load; the tests of pictures
    // that come late ask for the game's wait.
    renderer->SetNewPictureWait(std::chrono::minutes(1));
  }
  void CloseOutput() {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (target) SDL_FreeSurface(target);
    sdl = nullptr;
    target = nullptr;
  }

  void Draw() { renderer->Draw(); }
  int Width() const { return target->w; }
  int Height() const { return target->h; }

  // The output pixel under a canvas point (canvas origin at the centre, y up).
  Rgb At(float x, float y) const {
    // The scale comes from the width alone and assumes a canvas 1080 wide that fills it; with bars
    // at the sides, use Pixel. At 216 wide the scale is 0.2, so (-100, 100) reads pixel (88, 172).
    const float scale = static_cast<float>(Width()) / 1080.0f;
    // Rounding down, not towards zero, keeps a point just left of the output at -1 instead of
    // letting it read column 0.
    int px = static_cast<int>(std::floor(static_cast<float>(Width()) / 2.0f + x * scale));
    int py = static_cast<int>(std::floor(static_cast<float>(Height()) / 2.0f - y * scale));
    return Pixel(px, py);
  }
  Rgb Pixel(int px, int py) const {
    // No real pixel has this value, so a probe off the output never equals black.
    if (px < 0 || py < 0 || px >= Width() || py >= Height()) return {-1, -1, -1};
    // The pitch is in bytes and may include padding, so the row is found before the cast to 32-bit
    // pixels.
    auto* row = static_cast<const Uint8*>(target->pixels) + py * target->pitch;
    Uint32 v = reinterpret_cast<const Uint32*>(row)[px];
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>(v & 0xFF)};
  }
  // Where the output is not black.
  PixelBox Lit() const {
    // Starts inside out so that the first lit pixel sets all four edges. On an all-black output it
    // stays that way and width() is negative, so check count first.
    PixelBox box{Width(), Height(), 0, 0, 0};
    for (int y = 0; y < Height(); ++y) {
      for (int x = 0; x < Width(); ++x) {
        if (Pixel(x, y) == Rgb{0, 0, 0}) continue;
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x + 1);
        box.y1 = std::max(box.y1, y + 1);
        ++box.count;
      }
    }
    return box;
  }
  // Rows are packed without the pitch's padding: pixel (x, y) is at index y * Width() + x.
  std::vector<Uint32> Snapshot() const {
    std::vector<Uint32> pixels;
    for (int y = 0; y < Height(); ++y) {
      auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(target->pixels) +
                                                  y * target->pitch);
      pixels.insert(pixels.end(), row, row + Width());
    }
    return pixels;
  }

  std::filesystem::path TextureFile(const std::string& name) const {
    return folder.Path() / "Resources" / "Textures" / name;
  }
  // A PNG of 2 x 2 blocks, each `block` pixels square: red and green on top, blue and white
  // below.
  void WriteQuadrants(const std::string& name, int block = 20) {
    std::filesystem::create_directories(TextureFile(name).parent_path());
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, 2 * block, 2 * block, 32, SDL_PIXELFORMAT_ARGB8888);
    const Uint32 colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int q = 0; q < 4; ++q) {
      // q runs along the rows: with a block of 20, q = 2 gives the rectangle at (0, 20), the blue
      // one at bottom left.
      SDL_Rect r{(q % 2) * block, (q / 2) * block, block, block};
      SDL_FillRect(s, &r, colours[q]);
    }
    ASSERT_EQ(IMG_SavePNG(s, TextureFile(name + ".png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }
  void WriteFile(const std::string& fileName, const std::string& bytes) {
    std::filesystem::create_directories(TextureFile(fileName).parent_path());
    // The temporary stream closes at the end of this statement, so the file can be loaded as soon
    // as the call returns.
    std::ofstream(TextureFile(fileName), std::ios::binary) << bytes;
  }

  bool Warned(std::string_view part) const {
    return std::any_of(warnings.begin(), warnings.end(),
                       [&](const std::string& w) { return w.find(part) != std::string::npos; });
  }

  TestFolder folder;
  std::filesystem::path savedRoot;
  std::vector<std::string> warnings;
  // Owned by the fixture and released in CloseOutput. UseOutput replaces both, so a copy of either
  // pointer taken earlier is no longer valid.
  SDL_Surface* target = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<Renderer> renderer;
};

}  // namespace engine::test
