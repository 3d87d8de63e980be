// Drawing the main screen with a board of twelve tanks, offscreen on the software renderer at
// 540x960 and 1080x1920: the renderer's whole frame (walking the scene, building its commands,
// handing them to SDL) against the same SDL calls replayed raw in a loop on the same SDL
// renderer (recorded from the renderer's last frame: textures, source and target rectangles,
// triangles, colour and alpha mods, blend modes, the canvas's clip). The scene stands still, so
// every frame draws the same. The two are timed in turn, a few frames each, round after round,
// so that both meet the same load on a shared machine; the medians of the rounds are compared.
// Goal: the renderer takes at most 1.2 times the raw replay.
//   RenderReplayBench [--rounds N]
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/MainSceneBoot.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"

namespace {

using engine::Renderer;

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

// The renderer's last frame, handed to SDL again call by call with nothing in between.
void ReplayRaw(SDL_Renderer* target, const std::vector<Renderer::Command>& commands,
               const SDL_Rect& clip, bool clear) {
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderSetClipRect(target, nullptr);
  if (clear) {
    SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
    SDL_RenderClear(target);
  }
  bool clipOn = false;
  for (const Renderer::Command& c : commands) {
    if (c.clipped != clipOn) {
      SDL_RenderSetClipRect(target, c.clipped ? &clip : nullptr);
      clipOn = c.clipped;
    }
    if (c.geometry) {
      if (c.texture) {
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, 255);
      }
      SDL_RenderGeometry(target, c.texture, c.vertices, 4, kIndices, 6);
    } else if (c.texture) {
      SDL_SetTextureBlendMode(c.texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(c.texture, c.a);
      SDL_RenderCopy(target, c.texture, &c.src, &c.dst);
    } else {
      SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(target, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(target, &c.dst);
    }
  }
  SDL_RenderSetClipRect(target, nullptr);
  SDL_RenderPresent(target);
}

template <class Draw>
double MicrosPerFrame(int frames, const Draw& draw) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) draw();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
             .count() /
         frames;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Figures {
  double renderer = 0, raw = 0, ratio = 0;
  size_t commands = 0;
};

Figures Measure(int width, int height, int rounds) {
  Target target(width, height);
  Renderer renderer(target.renderer);
  renderer.Draw();  // the first frame rasterises; the timed ones reuse
  renderer.Draw();
  const std::vector<Renderer::Command> commands = renderer.DrawnCommands();
  const SDL_Rect clip = renderer.DrawnClip();
  const bool clear = renderer.DrawnCleared();
  constexpr int kFramesARound = 5;
  std::vector<double> ours, raw, ratios;
  for (int r = 0; r < rounds; ++r) {
    ours.push_back(MicrosPerFrame(kFramesARound, [&] {
      renderer.Draw();
      SDL_RenderPresent(target.renderer);
    }));
    raw.push_back(
        MicrosPerFrame(kFramesARound, [&] { ReplayRaw(target.renderer, commands, clip, clear); }));
    ratios.push_back(ours.back() / raw.back());
  }
  return {Median(ours), Median(raw), Median(ratios), commands.size()};
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 40;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
  }
  bench::MainSceneBoot scene(12);
  if (!scene.ok()) {
    std::fprintf(stderr, "RenderReplayBench: the main scene did not come up\n");
    return 1;
  }
  std::printf("main screen with twelve tanks, software renderer, %d paired rounds (medians):\n",
              rounds);
  for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
    const Figures f = Measure(w, h, rounds);
    std::printf(
        "  %4dx%-4d renderer %6.0f us a frame; raw replay of its %zu SDL draws %6.0f us; "
        "ratio %.2f (goal: at most 1.2)\n",
        w, h, f.renderer, f.commands, f.raw, f.ratio);
  }
  return 0;
}
