// Drawing the main screen with a board of twelve tanks, offscreen on the software renderer at
// 540x960 and 1080x1920: the renderer's whole frame (walking the scene, building its commands,
// handing them to SDL) against the same SDL calls replayed raw in a loop on the same SDL
// renderer (recorded from the renderer's last frame: textures, source and target rectangles,
// triangles, colour and alpha mods, blend modes, the canvas's clip). The scene stands still, so
// every frame draws the same. Goal: the renderer takes at most 1.2 times the raw replay.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/Templates.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/WallClock.h"

namespace {

using engine::Renderer;

constexpr float kFrame = 1.0f / 60.0f;

struct DataFolder {
  DataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tankmerge-bench-XXXXXX");
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~DataFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

// The main scene with twelve tanks on the board, run until its start-up is over.
bool Boot(const std::filesystem::path& data) {
  engine::Log::SetQuiet(true);
  engine::Runtime::Reset();
  engine::Audio::UseHeadless(true);
  engine::Application::SetPersistentDataPath(data);
  engine::WallClock::Set(engine::WallClock::FromLocal({2027, 1, 5, 10, 0, 0}));
  if (!engine::KeyValueStore::Open(data / "records.db")) return false;
  for (int slot = 1; slot <= 12; ++slot) {
    engine::KeyValueStore::SetInt("stage" + std::to_string(slot), slot % 9 + 1);
  }
  if (!engine::Templates::Instantiate("Prefabs/Main", nullptr)) return false;
  for (int i = 0; i < 300; ++i) engine::Runtime::Frame(kFrame);
  return true;
}

struct Target {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  Target(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    engine::Screen::SetSize(w, h);  // as a window of that size sets it
  }
  ~Target() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

void BM_Renderer(benchmark::State& state) {
  Target target(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Renderer renderer(target.renderer);
  renderer.Draw();  // the first frame rasterises; the timed ones reuse
  for (auto _ : state) {
    renderer.Draw();
    SDL_RenderPresent(target.renderer);
  }
  state.counters["commands"] = static_cast<double>(renderer.DrawnCommands().size());
}
BENCHMARK(BM_Renderer)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMicrosecond);

// The renderer's last frame, handed to SDL again call by call with nothing in between.
void BM_RawReplay(benchmark::State& state) {
  Target target(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Renderer renderer(target.renderer);
  renderer.Draw();
  renderer.Draw();
  const std::vector<Renderer::Command> commands = renderer.DrawnCommands();
  const SDL_Rect clip = renderer.DrawnClip();
  const bool clear = renderer.DrawnCleared();
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  for (auto _ : state) {
    SDL_RenderSetClipRect(target.renderer, nullptr);
    if (clear) {
      SDL_SetRenderDrawColor(target.renderer, 0, 0, 0, 255);
      SDL_RenderClear(target.renderer);
    }
    bool clipOn = false;
    for (const Renderer::Command& c : commands) {
      if (c.clipped != clipOn) {
        SDL_RenderSetClipRect(target.renderer, c.clipped ? &clip : nullptr);
        clipOn = c.clipped;
      }
      if (c.geometry) {
        if (c.texture) {
          SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
          SDL_SetTextureColorMod(c.texture, 255, 255, 255);
          SDL_SetTextureAlphaMod(c.texture, 255);
        }
        SDL_RenderGeometry(target.renderer, c.texture, c.vertices, 4, kIndices, 6);
      } else if (c.texture) {
        SDL_SetTextureBlendMode(c.texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(c.texture, c.a);
        SDL_RenderCopy(target.renderer, c.texture, &c.src, &c.dst);
      } else {
        SDL_SetRenderDrawBlendMode(target.renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(target.renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(target.renderer, &c.dst);
      }
    }
    SDL_RenderSetClipRect(target.renderer, nullptr);
    SDL_RenderPresent(target.renderer);
  }
  state.counters["commands"] = static_cast<double>(commands.size());
}
BENCHMARK(BM_RawReplay)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMicrosecond);

// Each benchmark's time per frame by output size (the median when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.function_name + "/" + r.run_name.args;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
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
  DataFolder data;
  if (data.path.empty() || !Boot(data.path)) {
    std::fprintf(stderr, "RenderReplayBench: the main scene did not come up\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  engine::Runtime::Reset();
  engine::KeyValueStore::Close();
  bool any = false;
  for (const char* size : {"540/960", "1080/1920"}) {
    const std::string ours = std::string("BM_Renderer/") + size;
    const std::string raw = std::string("BM_RawReplay/") + size;
    if (!reporter.micros.count(ours) || !reporter.micros.count(raw)) continue;
    any = true;
    std::printf(
        "main screen at %s: renderer %.0f us a frame, raw replay of its SDL calls %.0f us, "
        "ratio %.2f (goal: at most 1.2)\n",
        size, reporter.micros[ours], reporter.micros[raw],
        reporter.micros[ours] / reporter.micros[raw]);
  }
  return any ? 0 : 1;
}
