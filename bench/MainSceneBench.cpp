// Frames of the booted main scene, headless, with nothing touched: how many heap allocations an
// idle frame makes (goal: none) and what a frame's logic costs. Allocations are counted by
// replacing the global operator new in this program. The purse's one-second beat writes its
// total to the store and its label, so the beat's frames allocate; an idle frame is every other
// one, and the figure is the median over ten seconds of frames (with the beat frames named).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "bench/MainSceneBoot.h"
#include "engine/runtime/Runtime.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align) {
  ++allocations;
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
// The replaced operators pair malloc with free, whatever the compiler guesses.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr float kFrame = bench::MainSceneBoot::kFrameSeconds;
constexpr int kCountedFrames = 600;

struct AllocationFigures {
  long median = -1;
  long most = 0;
  int framesThatAllocated = 0;
};

AllocationFigures CountAllocations() {
  std::vector<long> perFrame;
  perFrame.reserve(kCountedFrames);
  for (int i = 0; i < kCountedFrames; ++i) {
    const long before = allocations.load();
    engine::Runtime::Frame(kFrame);
    perFrame.push_back(allocations.load() - before);
  }
  AllocationFigures f;
  for (long n : perFrame) {
    f.most = std::max(f.most, n);
    if (n > 0) ++f.framesThatAllocated;
  }
  std::nth_element(perFrame.begin(), perFrame.begin() + kCountedFrames / 2, perFrame.end());
  f.median = perFrame[kCountedFrames / 2];
  return f;
}

void BM_MainSceneFrame(benchmark::State& state) {
  for (auto _ : state) engine::Runtime::Frame(kFrame);
}
BENCHMARK(BM_MainSceneFrame)->Unit(benchmark::kMicrosecond);

class FrameReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations <= 0) continue;
      perFrameMicros = r.GetAdjustedCPUTime();
      wallMicros = r.GetAdjustedRealTime();
    }
  }
  double perFrameMicros = -1;
  double wallMicros = -1;
};

}  // namespace

int main(int argc, char** argv) {
  bench::MainSceneBoot scene;
  if (!scene.ok()) {
    std::fprintf(stderr, "MainSceneBench: the main scene did not come up\n");
    return 1;
  }
  const AllocationFigures a = CountAllocations();
  benchmark::Initialize(&argc, argv);
  FrameReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf(
      "idle frame of the main scene: %ld heap allocations (median of %d frames; goal: 0); "
      "%d frames allocated, at most %ld (the purse's beat)\n",
      a.median, kCountedFrames, a.framesThatAllocated, a.most);
  if (reporter.perFrameMicros >= 0)
    std::printf(
        "one frame of the main scene: %.1f us of logic (%.1f us of wall time, the store's "
        "writes to disk included)\n",
        reporter.perFrameMicros, reporter.wallMicros);
  return a.median == 0 ? 0 : 2;
}
