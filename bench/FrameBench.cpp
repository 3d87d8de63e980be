// One frame of a busy scene: 2,000 objects in a tree (every one with an image, some with
// behaviours whose Update does a little work), 500 looping tweens and 200 repeating timers; and
// the same scene at 10 and 100 times the objects (everything in it scaled alike). Timed: the
// logic (Runtime::Frame), and the logic with the renderer's frame drawn offscreen at 540x960 on
// the software renderer (small pictures, so that the walk over the scene shows rather than the
// pixels). Goals: the 1x logic at most 300 microseconds a frame; at 10x, at most 10.5 times the
// 1x cost.
//
// The growth is also measured in paired rounds (the goal's figure): the 1x and the 10x scene are
// built and timed one after the other in each round, the fastest of a few batches of frames each,
// so that both meet the same load on a shared machine; the rounds' ratios are reported as their
// median and range.
//   FrameBench [--rounds N] [--each-round] [Google Benchmark options]
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/time/GameTime.h"
#include "engine/time/TimerQueue.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

namespace {

using namespace engine;

// At 1x.
constexpr int kObjects = 2000;
constexpr int kItemsPerPanel = 50;
constexpr int kSpinners = 300;
constexpr int kTweens = 500;
constexpr int kTimers = 200;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kItemSize = 6;

// Per-frame work of the kind the game's windows do: turn a marker, count down a clock.
class Spinner : public Behaviour {
 public:
  float speed = 90.0f;
  float countdown = 3.0f;
  void Update() override {
    transform()->localEulerAngles.z += speed * Time::deltaTime();
    countdown -= Time::deltaTime();
    if (countdown <= 0) countdown += 3.0f;
  }
};

// A repeating beat, as the purse and the board run theirs.
class Beat : public Behaviour {
 public:
  float period = 1.0f;
  int beats = 0;
  void Start() override { InvokeRepeating(&Beat::OnBeat, 0.0f, period); }
  void OnBeat() {
    ++beats;
    transform()->localScale.x = beats % 2 ? 1.01f : 1.0f;
  }
};

// The scene at `scale` times the objects, tweens, timers and spinners; the panels stand in rows
// over the canvas, their items in a line across each.
void BuildScene(int scale) {
  Runtime::Reset();
  Scene& scene = Scene::Current();
  GameObject* canvas = scene.CreateGameObject("Canvas");
  const int objects = kObjects * scale, tweens = kTweens * scale, timers = kTimers * scale,
            spinners = kSpinners * scale;
  int made = 1, panels = 0;
  GameObject* panel = nullptr;
  int inPanel = kItemsPerPanel;
  int item = 0;
  while (made < objects) {
    if (inPanel == kItemsPerPanel) {
      panel = scene.CreateGameObject("Panel" + std::to_string(made), canvas);
      panel->transform()->localPosition = {-500.0f + static_cast<float>(panels % 3) * 340,
                                           900.0f - static_cast<float>(panels / 3 % 200) * 9, 0};
      panel->transform()->sizeDelta = {330, 8};
      panel->AddComponent<Image>()->color = {0.2f, 0.2f, 0.3f, 1};
      inPanel = 0;
      ++panels;
      ++made;
      continue;
    }
    GameObject* o = scene.CreateGameObject("Item" + std::to_string(item), panel);
    o->transform()->localPosition = {static_cast<float>(inPanel * 6 - 150), 0, 0};
    o->transform()->sizeDelta = {kItemSize, kItemSize};
    auto* image = o->AddComponent<Image>();
    // Tweens on the first items, timers on the next, spinners after them.
    if (item < tweens) {
      float d = 0.3f + 0.01f * static_cast<float>(item % 170);
      switch (item % 4) {
        case 0:
          Tween::LocalMoveY(o->transform(), 40.0f, d).SetLoops(-1, LoopType::Yoyo);
          break;
        case 1:
          Tween::Scale(o->transform(), 1.5f, d).SetLoops(-1, LoopType::Yoyo);
          break;
        case 2:
          Tween::Rotate(o->transform(), {0, 0, 180}, d)
              .SetEase(Ease::Linear)
              .SetLoops(-1, LoopType::Restart);
          break;
        default:
          Tween::Fade(image, 0.0f, d).SetEase(Ease::InSine).SetLoops(-1, LoopType::Yoyo);
          break;
      }
    } else if (item < tweens + timers) {
      o->AddComponent<Beat>()->period = 0.1f + 0.05f * static_cast<float>(item % 60);
    } else if (item < tweens + timers + spinners) {
      o->AddComponent<Spinner>()->speed = 10.0f + static_cast<float>(item % 90);
    }
    ++item;
    ++inPanel;
    ++made;
  }
  // The first frames run the behaviours' first-frame callbacks, which start the timers.
  for (int i = 0; i < 3; ++i) Runtime::Frame(kFrame);
}

bool SceneCameUp(benchmark::State& state, int scale) {
  if (Tweens::ActiveCount() != static_cast<size_t>(kTweens * scale) ||
      TimerQueue::Instance().Count() != static_cast<size_t>(kTimers * scale)) {
    state.SkipWithError("the scene did not come up with its tweens and timers");
    return false;
  }
  return true;
}

void BM_Frame(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  BuildScene(scale);
  if (!SceneCameUp(state, scale)) return;
  for (auto _ : state) Runtime::Frame(kFrame);
  state.counters["tweens"] = static_cast<double>(Tweens::ActiveCount());
  state.counters["timers"] = static_cast<double>(TimerQueue::Instance().Count());
  Runtime::Reset();
}
BENCHMARK(BM_Frame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_FrameDrawn(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* target = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!target) {
    state.SkipWithError("no software renderer");
    return;
  }
  Screen::SetSize(540, 960);
  BuildScene(scale);
  if (SceneCameUp(state, scale)) {
    Renderer renderer(target);
    renderer.Draw();
    for (auto _ : state) {
      Runtime::Frame(kFrame);
      renderer.Draw();
    }
    state.counters["commands"] = static_cast<double>(renderer.DrawnCommands().size());
  }
  Runtime::Reset();
  SDL_DestroyRenderer(target);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_FrameDrawn)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Microseconds per frame of the scene at `scale` (drawn on `target` too when there is one): the
// fastest of a few batches, after a warm-up batch.
double FrameMicros(int scale, SDL_Renderer* target) {
  constexpr int kBatches = 5;
  BuildScene(scale);
  double best = std::numeric_limits<double>::infinity();
  {
    std::optional<Renderer> renderer;
    if (target) {
      renderer.emplace(target);
      renderer->Draw();
    }
    const int frames = std::max(4, (target ? 160 : 1600) / scale);
    for (int b = 0; b <= kBatches; ++b) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < frames; ++i) {
        Runtime::Frame(kFrame);
        if (renderer) renderer->Draw();
      }
      const std::chrono::duration<double, std::micro> took =
          std::chrono::steady_clock::now() - start;
      if (b > 0) best = std::min(best, took.count() / frames);  // batch 0 warms up
    }
  }
  Runtime::Reset();
  return best;
}

struct Growth {
  double median = 0, low = 0, high = 0;
};

// The 10x cost over the 1x cost, in paired rounds.
Growth PairedGrowth(int rounds, SDL_Renderer* target, bool eachRound) {
  std::vector<double> ratios;
  for (int r = 0; r < rounds; ++r) {
    const double one = FrameMicros(1, target);
    const double ten = FrameMicros(10, target);
    ratios.push_back(ten / one);
    if (eachRound) std::printf("  round %d: 1x %.1f us, 10x %.1f us\n", r, one, ten);
  }
  std::sort(ratios.begin(), ratios.end());
  return {ratios[ratios.size() / 2], ratios.front(), ratios.back()};
}

// Keeps each run's time per frame by name and scale (the median when repeated).
class FrameReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.function_name + "/" + r.run_name.args;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        micros[name] = r.GetAdjustedRealTime();
        medians[name] = true;
      } else if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !medians[name]) {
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
  int rounds = 7;
  bool eachRound = false;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--each-round") {
      eachRound = true;
    } else if (std::string(argv[i]) == "--rounds" && i + 1 < argc) {
      rounds = std::max(0, std::atoi(argv[++i]));
    } else {
      rest.push_back(argv[i]);
    }
  }
  argc = static_cast<int>(rest.size());
  argv = rest.data();
  benchmark::Initialize(&argc, argv);
  FrameReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto& t = reporter.micros;
  if (t.count("BM_Frame/1")) {
    std::printf(
        "one frame (%d objects, %d tweens, %d timers): %.1f us of logic (goal: at most 300)\n",
        kObjects, kTweens, kTimers, t["BM_Frame/1"]);
  }
  for (const char* what : {"BM_Frame", "BM_FrameDrawn"}) {
    const std::string one = std::string(what) + "/1";
    if (!t.count(one)) continue;
    std::printf("%s:", what == std::string("BM_Frame") ? "logic" : "logic and drawing");
    for (int scale : {1, 10, 100}) {
      const std::string name = std::string(what) + "/" + std::to_string(scale);
      if (t.count(name)) {
        std::printf("  %dx %.0f us (%.1fx)", scale, t[name], t[name] / t[one]);
      }
    }
    std::printf("   goal at 10x: at most 10.5x\n");
  }
  if (rounds > 0) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* target = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    Screen::SetSize(540, 960);
    const Growth logic = PairedGrowth(rounds, nullptr, eachRound);
    std::optional<Growth> drawn;
    if (target) {
      drawn = PairedGrowth(rounds, target, eachRound);
      SDL_DestroyRenderer(target);
    }
    if (surface) SDL_FreeSurface(surface);
    std::printf("paired rounds (%d), 10x over 1x: logic %.2fx (%.2f-%.2f)", rounds, logic.median,
                logic.low, logic.high);
    if (drawn) {
      std::printf(", logic and drawing %.2fx (%.2f-%.2f)", drawn->median, drawn->low, drawn->high);
    }
    std::printf("   goal: at most 10.5x\n");
  }
  return t.empty() ? 1 : 0;
}
