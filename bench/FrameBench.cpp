// One frame of a busy scene: 2,000 objects in a tree (every one with an image, some with
// behaviours whose Update does a little work), 500 looping tweens and 200 repeating timers.
// Only Runtime::Frame is timed. Goal: at most 300 microseconds per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"
#include "engine/time/GameTime.h"
#include "engine/time/TimerQueue.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

namespace {

using namespace engine;

constexpr int kObjects = 2000;
constexpr int kItemsPerPanel = 50;
constexpr int kSpinners = 300;
constexpr int kTweens = 500;
constexpr int kTimers = 200;
constexpr float kFrame = 1.0f / 60.0f;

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

void BuildScene() {
  Runtime::Reset();
  Scene& scene = Scene::Current();
  GameObject* canvas = scene.CreateGameObject("Canvas");
  int made = 1;
  GameObject* panel = nullptr;
  int inPanel = kItemsPerPanel;
  int item = 0;
  while (made < kObjects) {
    if (inPanel == kItemsPerPanel) {
      panel = scene.CreateGameObject("Panel" + std::to_string(made), canvas);
      panel->AddComponent<Image>();
      inPanel = 0;
      ++made;
      continue;
    }
    GameObject* o = scene.CreateGameObject("Item" + std::to_string(item), panel);
    o->transform()->localPosition = {static_cast<float>(inPanel * 20), 0, 0};
    auto* image = o->AddComponent<Image>();
    // Tweens on the first 500 items, timers on the next 200, spinners on the 300 after.
    if (item < kTweens) {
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
    } else if (item < kTweens + kTimers) {
      o->AddComponent<Beat>()->period = 0.1f + 0.05f * static_cast<float>(item % 60);
    } else if (item < kTweens + kTimers + kSpinners) {
      o->AddComponent<Spinner>()->speed = 10.0f + static_cast<float>(item % 90);
    }
    ++item;
    ++inPanel;
    ++made;
  }
  // The first frames run the behaviours' first-frame callbacks, which start the timers.
  for (int i = 0; i < 3; ++i) Runtime::Frame(kFrame);
}

void BM_Frame(benchmark::State& state) {
  BuildScene();
  if (Tweens::ActiveCount() != kTweens || TimerQueue::Instance().Count() != kTimers) {
    state.SkipWithError("the scene did not come up with its tweens and timers");
    return;
  }
  for (auto _ : state) Runtime::Frame(kFrame);
  state.counters["tweens"] = static_cast<double>(Tweens::ActiveCount());
  state.counters["timers"] = static_cast<double>(TimerQueue::Instance().Count());
  Runtime::Reset();
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

// Prints the figure the goal is stated in, after the usual table: the median when the run is
// repeated, else the one measurement.
class FrameReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        perFrameMicros = r.GetAdjustedRealTime();
        haveMedian = true;
      } else if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !haveMedian) {
        perFrameMicros = r.GetAdjustedRealTime();
      }
    }
  }
  double perFrameMicros = -1;
  bool haveMedian = false;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  FrameReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.perFrameMicros < 0) return 1;
  std::printf("one frame (%d objects, %d tweens, %d timers): %.1f us (goal: at most 300 us)\n",
              kObjects, kTweens, kTimers, reporter.perFrameMicros);
  return 0;
}
