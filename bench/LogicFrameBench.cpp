// The logic a frame costs in the real window loop: the game on its main screen with a board of
// twelve tanks, left running in a window for a while (`--frame-times` has it write the time of
// every Runtime::Frame when it ends), against the same board stepped headless under a script for
// as many frames, in the same run. The window's frames share the thread with drawing,
// presenting and the window's events; the headless ones have the thread to themselves, so the
// ratio shows what the real loop adds (the window's frames start with caches the drawing has
// emptied). The first two seconds (start-up) are left out. The window run's peak memory is
// printed too, against MinimalSdlWindow's presenting a window on the same renderer. The store's
// commits are part of a frame's logic; its checkpoints run between frames, in the loop's quiet
// turns. Goal: no frame's logic (with the store's work) over 4 ms.
//
// A single window run swings by 15 % on a shared machine (its p99 is the tenth-worst frame or so
// of a run, so a few frames decide it): the window is run `--rounds` times and the figures are the
// medians of the rounds' figures, each round printed too.
//
// Needs a display: without DISPLAY it runs itself again under xvfb-run.
//   LogicFrameBench [--seconds S] [--rounds N] [--tankmerge PATH] [--minimal PATH]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "bench/ProcessRun.h"

using namespace bench;

namespace {

constexpr size_t kStartFrames = 120;  // two seconds at 60 frames a second

struct Spread {
  double median = 0, p99 = 0, most = 0;
};
struct Figures {
  size_t frames = 0;
  Spread times;
};

Spread SpreadOf(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times[(times.size() - 1) * 99 / 100], times.back()};
}

// Each figure the median of the rounds' (frames: the fewest).
Figures MedianOf(const std::vector<Figures>& rounds) {
  auto median = [&](double Spread::*field) {
    std::vector<double> v;
    for (const Figures& f : rounds) v.push_back(f.times.*field);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  Figures m;
  m.frames = rounds.front().frames;
  for (const Figures& f : rounds) m.frames = std::min(m.frames, f.frames);
  m.times = {median(&Spread::median), median(&Spread::p99), median(&Spread::most)};
  return m;
}

// The file has the microseconds of one frame a line.
bool Read(const fs::path& file, Figures& f, std::string& error) {
  std::ifstream in(file);
  std::vector<double> times;
  for (double t; in >> t;) times.push_back(t);
  if (times.size() <= kStartFrames + 60) {
    error = "too few frame times in " + file.string() + " (" + std::to_string(times.size()) + ")";
    return false;
  }
  times.erase(times.begin(), times.begin() + kStartFrames);
  f.frames = times.size();
  f.times = SpreadOf(times);
  return true;
}

void Print(const char* name, const Spread& s) {
  std::printf("  %-16s median %6.1f us  p99 %7.1f us  max %7.1f us\n", name, s.median, s.p99,
              s.most);
}

}  // namespace

int main(int argc, char** argv) {
  EnsureDisplay(argc, argv, "LogicFrameBench");
  fs::path benchDir = fs::read_symlink("/proc/self/exe").parent_path();
  std::string tankmerge = (benchDir.parent_path() / "app" / "tankmerge").string();
  std::string minimal = (benchDir / "MinimalSdlWindow").string();
  double seconds = 20;
  int rounds = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--seconds") seconds = std::max(4.0, std::atof(argv[i + 1]));
    if (flag == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
    if (flag == "--tankmerge") tankmerge = argv[i + 1];
    if (flag == "--minimal") minimal = argv[i + 1];
  }
  std::string pattern = (fs::temp_directory_path() / "tankmerge-logic-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("LogicFrameBench: temporary folder");
    return 1;
  }
  const fs::path work = pattern, data = work / "data";
  const std::vector<std::string> software{"SDL_RENDER_DRIVER=software",
                                          "SDL_FRAMEBUFFER_ACCELERATION=0"};
  std::string error;
  Figures window, headless;
  std::vector<Figures> windowRounds;
  Sample ignored, windowRun, minimalRun;
  bool ok = MakeBoardOfTwelve(tankmerge, work, data, error);
  for (int round = 0; ok && round < rounds; ++round) {
    Figures f;
    Sample run;
    ok = RunOnce({tankmerge, "--data-dir", data.string(), "--frame-times",
                  (work / "window.txt").string()},
                 software, work / "window.log", run, error, seconds) &&
         Read(work / "window.txt", f, error);
    windowRounds.push_back(f);
    windowRun.maxRssKb = std::max(windowRun.maxRssKb, run.maxRssKb);
  }
  if (ok) window = MedianOf(windowRounds);
  ok = ok && RunOnce({minimal, "2"}, software, work / "minimal.log", minimalRun, error);
  if (ok) {
    std::ofstream script(work / "frames.txt");
    script << "frames " << window.frames + kStartFrames << "\n";
  }
  ok = ok &&
       RunOnce({tankmerge, "--headless", "--data-dir", data.string(), "--script",
                (work / "frames.txt").string(), "--frame-times", (work / "headless.txt").string()},
               {}, work / "headless.log", ignored, error) &&
       Read(work / "headless.txt", headless, error);
  std::error_code ec;
  fs::remove_all(work, ec);
  if (!ok) {
    std::cerr << "LogicFrameBench: " << error << "\n";
    return 1;
  }
  std::printf("logic per frame of the main screen with twelve tanks, %zu frames after start-up:\n",
              window.frames);
  for (size_t round = 0; windowRounds.size() > 1 && round < windowRounds.size(); ++round) {
    Print(("window round " + std::to_string(round + 1)).c_str(), windowRounds[round].times);
  }
  Print(windowRounds.size() > 1 ? "window (median)" : "window loop", window.times);
  Print("headless", headless.times);
  std::printf("  window / headless: median %.2f  p99 %.2f   goal: no window frame over 4000 us\n",
              window.times.median / headless.times.median, window.times.p99 / headless.times.p99);
  std::printf("peak memory in a window over %.0f s: %ld MB; a minimal SDL window: %ld MB (%.1fx)\n",
              seconds, windowRun.maxRssKb / 1024, minimalRun.maxRssKb / 1024,
              static_cast<double>(windowRun.maxRssKb) / static_cast<double>(minimalRun.maxRssKb));
  return 0;
}
