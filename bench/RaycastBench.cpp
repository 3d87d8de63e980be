// RaycastAll over 2,000 hit boxes: a board of slots, each a parent with a few children, the way
// the game's windows are built. Timed: one RaycastAll at a point that hits a handful of them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/BoxCollider2D.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"

namespace {

using namespace engine;

constexpr int kHitBoxes = 2000;

void BuildScene() {
  Screen::SetSize(1080, 1920);
  GameObject* root = Scene::Current().CreateGameObject("Canvas");
  root->transform()->sizeDelta = {1080, 1920};
  root->AddComponent<Camera>();
  // 500 slots of four hit boxes each: the slot image, a collider child, two images.
  for (int i = 0; i < kHitBoxes / 4; ++i) {
    GameObject* slot = Scene::Current().CreateGameObject("Slot" + std::to_string(i), root);
    slot->transform()->localPosition = {static_cast<float>((i % 20) * 50 - 500),
                                        static_cast<float>((i / 20) * 70 - 900), 0};
    slot->transform()->sizeDelta = {120, 120};
    slot->AddComponent<Image>();
    GameObject* touch = Scene::Current().CreateGameObject("Touch", slot);
    touch->AddComponent<BoxCollider2D>();
    for (int k = 0; k < 2; ++k) {
      GameObject* part = Scene::Current().CreateGameObject("Part" + std::to_string(k), slot);
      part->transform()->sizeDelta = {60, 60};
      part->AddComponent<Image>();
    }
  }
  Runtime::Frame(1.0f / 60.0f);
}

void BM_RaycastAll(benchmark::State& state) {
  BuildScene();
  Vector2 point{540, 960};
  size_t hits = 0;
  for (auto _ : state) {
    auto results = EventSystem::Instance().RaycastAll(point);
    hits = results.size();
    benchmark::DoNotOptimize(results);
  }
  state.counters["hits"] = static_cast<double>(hits);
  Runtime::Reset();
}
BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
