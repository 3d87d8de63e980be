// Drawing 300 pictures and 50 texts on the 1080 x 1920 canvas offscreen with the software
// renderer, against a plain SDL loop that copies the same 350 textures to the same places.
// Goal: the renderer takes at most 1.5 times as long as the plain loop. Also: one large picture
// turning every frame, against SDL's own turned copy.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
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
#include "engine/render/TextRasterizer.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

// The halves of this size, 540 and 960, stand as plain numbers in the placement functions and in
// the plain loop's rectangles, so a change here has to be carried there too.
constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kPictures = 300, kTexts = 50, kKinds = 10;
// 300 pictures in 15 columns make 20 rows. Columns are 72 apart and rows 96, so 15 x 72 = 1080 and
// 20 x 96 = 1920 cover the canvas, and 96-wide neighbours overlap by 24.
constexpr int kColumns = 15;
constexpr float kPictureSize = 96;  // drawn from 64 x 64 files, as slots show scaled tanks
constexpr int kFileSize = 64;

// The pictures live in a temporary resource folder for the run.
class Assets {
 public:
  // Has to be built before any sprite is loaded, since it writes the files first and then points
  // Resources at them. If the folder can't be made, root stays empty, which the destructor checks
  // before removing anything.
  Assets() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tankmerge-bench-XXXXXX");
    if (!mkdtemp(pattern.data())) return;
    root = pattern;
    std::filesystem::create_directories(root / "Resources" / "Textures");
    for (int k = 0; k < kKinds; ++k) {
      SDL_Surface* s =
          SDL_CreateRGBSurfaceWithFormat(0, kFileSize, kFileSize, 32, SDL_PIXELFORMAT_ARGB8888);
      for (int y = 0; y < kFileSize; ++y) {
        for (int x = 0; x < kFileSize; ++x) {
          int dx = x - kFileSize / 2, dy = y - kFileSize / 2;
          // A disc of radius 32 in a clear square: the corner (0, 0) gives 1024 + 1024 = 2048, not
          // below 1024, so its alpha is 0. The clear corners make both loops blend instead of
          // merely copying.
          bool inside = dx * dx + dy * dy < (kFileSize / 2) * (kFileSize / 2);
          Uint32 alpha = inside ? 0xFF000000u : 0;
          // Rows are stepped by pitch in bytes, because SDL may pad a row beyond its pixels.
          auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
          // Each channel stays within its byte: red reaches 9 x 25 = 225, green and blue 63 x 4 =
          // 252. The kind alone sets red, so the ten files differ.
          row[x] = alpha | static_cast<Uint32>((k * 25) << 16 | (x * 4) << 8 | (y * 4));
        }
      }
      IMG_SavePNG(s, File(k).c_str());
      SDL_FreeSurface(s);
    }
    Resources::SetAssetsRoot(root);
  }
  ~Assets() {
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
  }
  std::string File(int kind) const {
    return (root / "Resources" / "Textures" / ("Tank" + std::to_string(kind) + ".png")).string();
  }
  std::filesystem::path root;
};

struct Placed {
  Vector2 centre;  // canvas units, origin at the centre, y up
  Vector2 size;
};

// Picture 0 is centred at (-504, 912) and picture 299 at (504, -912). The outer columns reach 12
// units past the canvas on either side.
Vector2 PictureCentre(int i) {
  return {-540 + 36 + 72.0f * static_cast<float>(i % kColumns),
          960 - 48 - 96.0f * static_cast<float>(i / kColumns)};
}
// Two columns of 25 lines, 36 apart to match the labels' height: text 0 sits at (-270, 900) and
// text 49 at (270, 36), all in the upper half and over the pictures.
Vector2 TextCentre(int i) {
  return {-270 + 540.0f * static_cast<float>(i % 2), 900 - 36.0f * static_cast<float>(i / 2)};
}
// The number makes every text different, so no two labels can share one rasterised picture: text 0
// reads +100 and 1, text 49 reads +5000 and 50.
std::string TextOf(int i) {
  return "金币 +" + std::to_string(100 * (i + 1)) + " 第" + std::to_string(i + 1) + "关";
}

// Needs the Assets folder in place, as the sprites load here by name. Pictures are created before
// texts, the order in which the plain loop copies them.
void BuildScene() {
  Runtime::Reset();
  Scene& scene = Scene::Current();
  GameObject* canvas = scene.CreateGameObject("Canvas");
  for (int i = 0; i < kPictures; ++i) {
    GameObject* o = scene.CreateGameObject("Tank" + std::to_string(i), canvas);
    Vector2 c = PictureCentre(i);
    o->transform()->localPosition = {c.x, c.y, 0};
    o->transform()->sizeDelta = {kPictureSize, kPictureSize};
    o->AddComponent<Image>()->sprite = Sprite::Load("Textures/Tank" + std::to_string(i % kKinds));
  }
  for (int i = 0; i < kTexts; ++i) {
    GameObject* o = scene.CreateGameObject("Label" + std::to_string(i), canvas);
    Vector2 c = TextCentre(i);
    o->transform()->localPosition = {c.x, c.y, 0};
    o->transform()->sizeDelta = {500, 36};
    auto* text = o->AddComponent<Text>();
    text->text = TextOf(i);
    text->fontSize = 28;
  }
}

// An offscreen surface with a software renderer drawing straight into it, so no window or display
// is needed. The renderer goes first on destruction because it still refers to the surface.
struct Target {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  Target() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~Target() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

// The library may enter this function several times while it settles the iteration count, so each
// entry builds its own folder, target and scene and clears them again at the end.
void BM_Renderer(benchmark::State& state) {
  Assets assets;
  Target target;
  Screen::SetSize(kWidth, kHeight);
  BuildScene();
  {
    // The inner block ends the Renderer's life before the scene is reset and before the target's
    // SDL renderer, which it was given, is destroyed.
    Renderer renderer(target.renderer);
    renderer.Draw();  // the first frame rasterises; the timed ones reuse
    for (auto _ : state) {
      renderer.Draw();
      SDL_RenderPresent(target.renderer);
    }
    state.counters["rasterised"] = static_cast<double>(renderer.stats().pictureRasterisations +
                                                       renderer.stats().textRasterisations);
  }
  Runtime::Reset();
  // The next entry uses the same sprite names in a new temporary folder, so cached sprites must
  // not outlive this one.
  Sprite::ClearCache();
}
BENCHMARK(BM_Renderer)->Unit(benchmark::kMicrosecond);

// The same textures made by hand, then nothing but clear, copy and present each frame.
void BM_PlainSdlLoop(benchmark::State& state) {
  Assets assets;
  Target target;
  std::vector<SDL_Texture*> pictures;
  for (int k = 0; k < kKinds; ++k) {
    SDL_Surface* file = IMG_Load(assets.File(k).c_str());
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kPictureSize),
                                                        static_cast<int>(kPictureSize), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
    // The 64 to 96 scaling is done once, outside the timing, so the timed copies are one to one.
    // The stretch needs both surfaces in the same format, hence the conversion to ARGB8888 before
    // it.
    SDL_SoftStretchLinear(argb, nullptr, sized, nullptr);
    SDL_Texture* t = SDL_CreateTextureFromSurface(target.renderer, sized);
    // Without blending, the discs' clear corners would overwrite what lies below them.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    pictures.push_back(t);
    SDL_FreeSurface(sized);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(file);
  }
  std::vector<SDL_Texture*> texts;
  std::vector<SDL_Rect> textRects;
  for (int i = 0; i < kTexts; ++i) {
    // Size 28 and width 500 repeat the labels' values in BuildScene; change them together or the
    // two loops no longer draw the same texts.
    TextRasterizer::Request request;
    request.runs = {{TextOf(i), {1, 1, 1, 1}}};
    request.pixelSize = 28;
    request.maxWidth = 500;
    SDL_Surface* s = TextRasterizer::Rasterize(request);
    SDL_Texture* t = SDL_CreateTextureFromSurface(target.renderer, s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    Vector2 c = TextCentre(i);
    // Canvas y runs up from the centre and SDL's runs down from the top, so y is subtracted: text
    // 0 at (-270, 900) is centred on pixel (270, 60). The rectangle takes the surface's own size,
    // so the copy isn't scaled.
    textRects.push_back({static_cast<int>(540 + c.x - s->w / 2.0f),
                         static_cast<int>(960 - c.y - s->h / 2.0f), s->w, s->h});
    texts.push_back(t);
    SDL_FreeSurface(s);
  }
  std::vector<SDL_Rect> pictureRects;
  for (int i = 0; i < kPictures; ++i) {
    Vector2 c = PictureCentre(i);
    // Picture 0 at (-504, 912) becomes x = 540 - 504 - 48 = -12 and y = 960 - 912 - 48 = 0; SDL
    // clips the part left of the edge.
    pictureRects.push_back({static_cast<int>(540 + c.x - kPictureSize / 2),
                            static_cast<int>(960 - c.y - kPictureSize / 2),
                            static_cast<int>(kPictureSize), static_cast<int>(kPictureSize)});
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(target.renderer, 0, 0, 0, 255);
    SDL_RenderClear(target.renderer);
    for (int i = 0; i < kPictures; ++i) {
      SDL_RenderCopy(target.renderer, pictures[i % kKinds], nullptr, &pictureRects[i]);
    }
    for (int i = 0; i < kTexts; ++i)
      SDL_RenderCopy(target.renderer, texts[i], nullptr, &textRects[i]);
    SDL_RenderPresent(target.renderer);
  }
  // Textures go before the target leaves scope, since destroying an SDL renderer also frees its
  // textures.
  for (SDL_Texture* t : pictures) SDL_DestroyTexture(t);
  for (SDL_Texture* t : texts) SDL_DestroyTexture(t);
}
BENCHMARK(BM_PlainSdlLoop)->Unit(benchmark::kMicrosecond);

// One large picture turning a little every frame, as a spinning glow behind a window: the
// software renderer draws it as triangles. Against it, SDL's own turned copy of the same texture
// (sampled nearest, as the triangles are; it makes a turned surface every frame).
constexpr float kTurnPerFrame = 0.5f;

// Writes a half-transparent gradient and returns its name under Resources without the extension,
// the form Sprite::Load takes; the plain copy adds ".png" itself. The remainders keep each channel
// in its byte: pixel (300, 10) becomes 0x80002C0A.
std::string WriteTurningPicture(const Assets& assets, int side) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < side; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < side; ++x)
      row[x] = 0x80000000u | static_cast<Uint32>(x % 256 << 8 | y % 256);
  }
  std::string name = "Turning" + std::to_string(side);
  IMG_SavePNG(s, (assets.root / "Resources" / "Textures" / (name + ".png")).c_str());
  SDL_FreeSurface(s);
  return "Textures/" + name;
}

void BM_TurnedLargePicture(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  Assets assets;
  Target target;
  Screen::SetSize(kWidth, kHeight);
  Runtime::Reset();
  GameObject* glow = Scene::Current().CreateGameObject("Glow");
  glow->transform()->sizeDelta = {static_cast<float>(side), static_cast<float>(side)};
  glow->AddComponent<Image>()->sprite = Sprite::Load(WriteTurningPicture(assets, side));
  {
    Renderer renderer(target.renderer);
    renderer.Draw();
    for (auto _ : state) {
      // The angle changes before every draw, so no timed frame repeats the last one's position; a
      // full turn takes 720 frames.
      glow->transform()->localEulerAngles.z += kTurnPerFrame;
      renderer.Draw();
      SDL_RenderPresent(target.renderer);
    }
  }
  Runtime::Reset();
  Sprite::ClearCache();
}
BENCHMARK(BM_TurnedLargePicture)->Arg(600)->Arg(1000)->Arg(1500)->Unit(benchmark::kMillisecond);

void BM_PlainSdlTurnedCopy(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  Assets assets;
  Target target;
  SDL_Surface* file =
      IMG_Load((assets.root / "Resources" / (WriteTurningPicture(assets, side) + ".png")).c_str());
  SDL_Texture* texture = SDL_CreateTextureFromSurface(target.renderer, file);
  SDL_FreeSurface(file);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Centred even when larger than the target: side 1500 gives x = (1080 - 1500) / 2 = -210 and y =
  // 210. The null centre given to the copy turns it about this rectangle's middle.
  SDL_Rect dst{(kWidth - side) / 2, (kHeight - side) / 2, side, side};
  double angle = 0;
  for (auto _ : state) {
    SDL_SetRenderDrawColor(target.renderer, 0, 0, 0, 255);
    SDL_RenderClear(target.renderer);
    angle += kTurnPerFrame;
    SDL_RenderCopyEx(target.renderer, texture, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
    SDL_RenderPresent(target.renderer);
  }
  SDL_DestroyTexture(texture);
}
BENCHMARK(BM_PlainSdlTurnedCopy)->Arg(600)->Arg(1000)->Arg(1500)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per frame (the median when repeated) for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Single repetitions overwrite each other until a median arrives, which then stays; other
  // aggregates, such as the mean, are passed over. The key leaves out the argument, so the three
  // sizes of a turning benchmark share one entry.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      std::string name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        // The time comes in the benchmark's own unit: microseconds for the two that main compares,
        // milliseconds for the turning ones.
        micros[name] = r.GetAdjustedRealTime();
        medians[name] = true;
      } else if (r.run_type == Run::RT_Iteration && !medians[name]) {
        micros[name] = r.GetAdjustedRealTime();
      }
    }
  }
  std::map<std::string, double> micros;
  std::map<std::string, bool> medians;
};

}  // namespace

int main(int argc, char** argv) {
  Log::SetQuiet(true);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // A filter on the command line can leave either one out, and indexing the map would then add a
  // zero and spoil the ratio. The exit code tells whether both were measured, not whether the goal
  // was met.
  if (!reporter.micros.count("BM_Renderer") || !reporter.micros.count("BM_PlainSdlLoop")) return 1;
  double ours = reporter.micros["BM_Renderer"], plain = reporter.micros["BM_PlainSdlLoop"];
  std::printf(
      "%d pictures + %d texts, software renderer: %.0f us a frame; plain SDL loop: %.0f us; "
      "ratio %.2f (goal: at most 1.5)\n",
      kPictures, kTexts, ours, plain, ours / plain);
  return 0;
}
