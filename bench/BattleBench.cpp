// A full battle, headless, frame by frame: nine level-10 tanks against the last level's row,
// on the booted main scene. Three figures:
//   - game logic per frame (behaviours, timers, tweens, bullets; no drawing): goal at most 100 us;
//   - 300 seconds of game time, battles following each other: goal at most 1 s of wall time;
//   - drawing one frame of the battle at 1080 x 1920 with the software renderer.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "battle/FightUI.h"
#include "engine/assets/Templates.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "frame/RecordData.h"
#include "tables/LevelData.h"

// Every allocation of the program is counted, so the logic figure comes with allocations per frame.
static std::atomic<long> allocations{0};
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kTopTank = 10;

// The game on a data folder of its own for the run.
class Game {
 public:
  Game() {
    // The records on a memory disk where there is one: the figures are the game's work, not the
    // disk's (every store write is a committed write).
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::string pattern = (base / "tankmerge-battle-XXXXXX");
    if (!mkdtemp(pattern.data())) return;
    folder = pattern;
    engine::Log::SetQuiet(true);
    engine::Audio::UseHeadless(true);
    engine::Screen::SetSize(kWidth, kHeight);
    engine::Application::SetPersistentDataPath(folder);
    ok = engine::KeyValueStore::Open(folder / "records.db");
  }
  ~Game() {
    engine::Runtime::Reset();
    engine::KeyValueStore::Close();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
  // A fresh start with a full formation of top tanks, and the last level's battle opened.
  bool OpenBattle() {
    engine::Runtime::Reset();
    for (int slot = 1; slot <= RecordData::BuZhengStageCount; ++slot) {
      RecordData::SetBuZhengStage(slot, kTopTank);
    }
    if (!engine::Templates::Instantiate("Prefabs/Main", nullptr)) return false;
    engine::Runtime::Frame(kFrame);
    FightUI* fight = FightUI::GetInstance();
    if (!fight) return false;
    fight->ShowUI(LastLevel());
    engine::Runtime::Frame(kFrame);
    return true;
  }
  static int LastLevel() {
    int last = LevelData::GetFirstLevelID();
    while (LevelData::GetNextLevelID(last) != LevelData::NoLevelID) {
      last = LevelData::GetNextLevelID(last);
    }
    return last;
  }
  static bool Over() { return !FightUI::instance || FightUI::instance->isOver; }
  static bool Fighting() { return FightUI::instance && FightUI::instance->isFighting; }

  std::filesystem::path folder;
  bool ok = false;
};

Game* game = nullptr;

void BM_BattleLogicPerFrame(benchmark::State& state) {
  if (!game->OpenBattle()) return state.SkipWithError("the battle does not open");
  long frames = 0, allocated = 0;
  int battles = 1;
  for (auto _ : state) {
    if (Game::Over()) {
      state.PauseTiming();
      game->OpenBattle();
      ++battles;
      state.ResumeTiming();
    }
    const long before = allocations.load();
    engine::Runtime::Frame(kFrame);
    allocated += allocations.load() - before;
    ++frames;
  }
  state.counters["battles"] = battles;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["allocs/frame"] = static_cast<double>(allocated) / std::max(frames, 1L);
}
BENCHMARK(BM_BattleLogicPerFrame)->Unit(benchmark::kMicrosecond);

// 300 s of game time; when a battle ends the next one opens, as a player goes again.
void BM_Battle300Seconds(benchmark::State& state) {
  constexpr int kFrames = 300 * 60;
  int battles = 0;
  for (auto _ : state) {
    if (!game->OpenBattle()) return state.SkipWithError("the battle does not open");
    ++battles;
    for (int i = 0; i < kFrames; ++i) {
      if (Game::Over()) {
        game->OpenBattle();
        ++battles;
      }
      engine::Runtime::Frame(kFrame);
    }
  }
  state.counters["battles"] = benchmark::Counter(battles, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Battle300Seconds)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BattleRenderPerFrame(benchmark::State& state) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* target = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!target || !game->OpenBattle()) return state.SkipWithError("no battle to draw");
  {
    engine::Renderer renderer(target);
    // Into the fight, with bullets in the air: the first volley after "Start".
    for (int i = 0; i < 60 * 6 + 3 && !Game::Over(); ++i) engine::Runtime::Frame(kFrame);
    renderer.Draw();  // pictures rasterise on the first draw; the timed ones reuse them
    for (auto _ : state) renderer.Draw();
  }
  SDL_DestroyRenderer(target);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_BattleRenderPerFrame)->Unit(benchmark::kMicrosecond);

// Keeps the figures the goals are stated in.
class BattleReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      const std::string name = r.benchmark_name();
      if (name.starts_with("BM_BattleLogicPerFrame")) logicMicros = r.GetAdjustedRealTime();
      if (name.starts_with("BM_Battle300Seconds")) wholeMillis = r.GetAdjustedRealTime();
      if (name.starts_with("BM_BattleRenderPerFrame")) renderMicros = r.GetAdjustedRealTime();
    }
  }
  double logicMicros = -1, wholeMillis = -1, renderMicros = -1;
};

}  // namespace

int main(int argc, char** argv) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  benchmark::Initialize(&argc, argv);
  Game g;
  if (!g.ok) {
    std::fprintf(stderr, "BattleBench: no data folder for the records\n");
    return 1;
  }
  game = &g;
  BattleReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("battle logic per frame: %.1f us (goal: at most 100 us)\n", reporter.logicMicros);
  std::printf("300 s of battles: %.0f ms of wall time (goal: at most 1000 ms)\n",
              reporter.wholeMillis);
  std::printf("drawing a battle frame at %dx%d: %.0f us\n", kWidth, kHeight, reporter.renderMicros);
  game = nullptr;
  return reporter.logicMicros < 0 ? 1 : 0;
}
