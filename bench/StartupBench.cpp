// Start-up to the first presented frame of the main screen with a board of twelve tanks: the game
// (`tankmerge --exit-after-first-frame`) against MinimalSdlWindow, which opens a window on the
// same software renderer and presents one frame. Each program is started again and again as a
// whole process, in pairs (game, then minimal), so both meet the same load on a shared machine;
// every figure is printed as minimum and median beside the minimal program's in the same rounds,
// with their ratio. Three start-up rounds:
//   warm   a returning player: raster cache and font choices kept     goal: at most 1.5x
//   cold   the raster cache emptied before every start                goal: at most 2.5x
//   dummy  SDL's dummy video driver, warm                             goal: at most 1.5x
// Their peak memory is printed too (the warm round's is the windowed figure). Then the peak
// memory of a headless run that takes one 1080x1920 screenshot, cold and warm (goal: at most
// 60 MB), against the minimal program on the dummy driver. The load average before and after
// tells how busy the machine was.
//
// Needs a display: without DISPLAY it runs itself again under xvfb-run, or, without xvfb-run,
// uses SDL's dummy video driver for every round.
//   StartupBench [--runs N] [--tankmerge PATH] [--minimal PATH]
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

struct Figure {
  double min = 0, median = 0;
};

template <class Get>
Figure Of(const std::vector<Sample>& samples, Get get) {
  std::vector<double> values;
  for (const Sample& s : samples) values.push_back(get(s));
  return {*std::min_element(values.begin(), values.end()), Median(values)};
}

double Millis(const Sample& s) {
  return s.millis;
}
double Megabytes(const Sample& s) {
  return static_cast<double>(s.maxRssKb) / 1024.0;
}

// "<what>  tankmerge min A median B | minimal min C median D | ratio min A/C median B/D"
void Print(const char* what, const char* unit, Figure game, Figure minimal, const char* goal) {
  std::printf(
      "  %-22s tankmerge min %5.0f %s median %5.0f %s | minimal min %5.0f %s median %5.0f %s | "
      "ratio min %.2f median %.2f%s\n",
      what, game.min, unit, game.median, unit, minimal.min, unit, minimal.median, unit,
      game.min / minimal.min, game.median / minimal.median, goal);
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace

int main(int argc, char** argv) {
  EnsureDisplay(argc, argv, "StartupBench");
  fs::path benchDir = fs::read_symlink("/proc/self/exe").parent_path();
  std::string tankmerge = (benchDir.parent_path() / "app" / "tankmerge").string();
  std::string minimal = (benchDir / "MinimalSdlWindow").string();
  int runs = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    if (flag == "--tankmerge") tankmerge = argv[i + 1];
    if (flag == "--minimal") minimal = argv[i + 1];
  }
  const std::string loadBefore = LoadAverage();

  std::string pattern = (fs::temp_directory_path() / "tankmerge-startup-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("StartupBench: temporary folder");
    return 1;
  }
  fs::path work = pattern;
  const fs::path data = work / "data";
  std::string error;
  if (!MakeBoardOfTwelve(tankmerge, work, data, error)) {
    std::cerr << "StartupBench: " << error << "\n";
    return 1;
  }
  {
    std::ofstream script(work / "shot.txt");
    script << "frames 3\nshot " << (work / "shot.png").string() << "\nframes 3\n";
  }

  const std::vector<std::string> firstFrame{tankmerge, "--exit-after-first-frame", "--data-dir",
                                            data.string()};
  const std::vector<std::string> shot{
      tankmerge,    "--headless",  "--screen", "1080x1920",
      "--data-dir", data.string(), "--script", (work / "shot.txt").string()};
  const std::vector<std::string> yardstick{minimal};
  const std::vector<std::string> software{"SDL_RENDER_DRIVER=software",
                                          "SDL_FRAMEBUFFER_ACCELERATION=0"};
  std::vector<std::string> dummy = software;
  dummy.push_back("SDL_VIDEODRIVER=dummy");
  dummy.push_back("TANKMERGE_HIDDEN_WINDOW=1");  // the window's own costs, without a screen

  struct Round {
    const char* name;
    std::vector<std::string> game;
    std::vector<std::string> env;
    bool cold;
    double goal;  // of the time ratio; 0: a memory round
    std::vector<Sample> games, minimals;
  };
  std::vector<Round> rounds{{"warm", firstFrame, software, false, 1.5, {}, {}},
                            {"cold", firstFrame, software, true, 2.5, {}, {}},
                            {"dummy", firstFrame, dummy, false, 1.5, {}, {}},
                            {"shot cold", shot, dummy, true, 0, {}, {}},
                            {"shot warm", shot, dummy, false, 0, {}, {}}};
  bool ok = true;
  for (Round& round : rounds) {
    // One unmeasured pair warms the file cache.
    for (int i = -1; i < runs && ok; ++i) {
      std::error_code ec;
      if (round.cold) fs::remove_all(data / "raster-cache", ec);
      Sample g, m;
      ok = RunOnce(round.game, round.env, work / "game.log", g, error) &&
           RunOnce(yardstick, round.env, work / "minimal.log", m, error);
      if (ok && i >= 0) {
        round.games.push_back(g);
        round.minimals.push_back(m);
      }
    }
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  if (!ok) {
    std::cerr << "StartupBench: " << error << "\n";
    return 1;
  }

  const char* video = std::getenv("SDL_VIDEODRIVER");
  std::printf(
      "start-up to the first presented frame, %d paired runs a round (%s display), against a "
      "minimal SDL window on the software renderer; load average %s before, %s after:\n",
      runs, video ? video : "X11", loadBefore.c_str(), LoadAverage().c_str());
  char goal[64];
  for (const Round& round : rounds) {
    if (round.goal == 0) continue;
    std::snprintf(goal, sizeof goal, " (goal: at most %.1f)", round.goal);
    Print(round.name, "ms", Of(round.games, Millis), Of(round.minimals, Millis), goal);
  }
  std::printf("peak memory of the same runs:\n");
  for (const Round& round : rounds) {
    if (round.goal == 0) continue;
    // The warm round's window is the windowed figure.
    std::string what = std::string(round.name) + (&round == &rounds[0] ? " (window)" : "");
    Print(what.c_str(), "MB", Of(round.games, Megabytes), Of(round.minimals, Megabytes), "");
  }
  std::printf(
      "peak memory headless with one 1080x1920 screenshot, against the minimal program on the "
      "dummy driver:\n");
  for (const Round& round : rounds) {
    if (round.goal != 0) continue;
    Print(round.name, "MB", Of(round.games, Megabytes), Of(round.minimals, Megabytes),
          " (goal: tankmerge at most 60 MB)");
  }
  return 0;
}
