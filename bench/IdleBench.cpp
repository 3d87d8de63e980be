// The CPU an idle main screen costs in a window: the game on its main screen with a board of
// twelve tanks, left alone for a while, against a plain SDL loop that clears and presents a
// window at 60 frames a second, for the same time and on the same software renderer. Each runs
// as a whole process (the game's start-up is included, a second or so of CPU-free waiting for
// the first seconds of a long run); both measures are run in turn, in pairs, so they meet the
// same load on a shared machine. Goal: at most 3 % of one core. The game also runs a third as
// long, and the difference of its two runs is the idle screen after start-up.
//
// Needs a display: without DISPLAY it runs itself again under xvfb-run.
//   IdleBench [--seconds S] [--rounds N] [--tankmerge PATH] [--minimal PATH]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "bench/ProcessRun.h"

using namespace bench;

int main(int argc, char** argv) {
  EnsureDisplay(argc, argv, "IdleBench");
  fs::path benchDir = fs::read_symlink("/proc/self/exe").parent_path();
  std::string tankmerge = (benchDir.parent_path() / "app" / "tankmerge").string();
  std::string minimal = (benchDir / "MinimalSdlWindow").string();
  double seconds = 30;
  int rounds = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--seconds") seconds = std::max(1.0, std::atof(argv[i + 1]));
    if (flag == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
    if (flag == "--tankmerge") tankmerge = argv[i + 1];
    if (flag == "--minimal") minimal = argv[i + 1];
  }
  std::string pattern = (fs::temp_directory_path() / "tankmerge-idle-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("IdleBench: temporary folder");
    return 1;
  }
  const fs::path work = pattern, data = work / "data";
  std::string error;
  const std::vector<std::string> software{"SDL_RENDER_DRIVER=software",
                                          "SDL_FRAMEBUFFER_ACCELERATION=0"};
  bool ok = MakeBoardOfTwelve(tankmerge, work, data, error);
  std::vector<double> game, plain, settled;
  for (int r = 0; r < rounds && ok; ++r) {
    Sample g, m, shortRun;
    // A run a third as long too: the difference of the two is the idle screen alone, without
    // the start-up both runs pay.
    ok = RunOnce({tankmerge, "--data-dir", data.string()}, software, work / "game.log", g, error,
                 seconds) &&
         RunOnce({minimal, std::to_string(seconds)}, software, work / "minimal.log", m, error) &&
         RunOnce({tankmerge, "--data-dir", data.string()}, software, work / "game.log", shortRun,
                 error, seconds / 3);
    if (ok) {
      game.push_back(100.0 * g.cpuMillis / g.millis);
      plain.push_back(100.0 * m.cpuMillis / m.millis);
      settled.push_back(100.0 * (g.cpuMillis - shortRun.cpuMillis) /
                        std::max(1.0, g.millis - shortRun.millis));
    }
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  if (!ok) {
    std::cerr << "IdleBench: " << error << "\n";
    return 1;
  }
  double g = Median(game), m = Median(plain), idle = Median(settled);
  std::printf("idle main screen in a window over %.0f s (median of %d rounds):\n", seconds, rounds);
  std::printf("  tankmerge                     %5.1f %% of one core (goal: at most 3)\n", g);
  std::printf("  plain 60-fps clear and present %5.1f %% of one core  ratio %.1f\n", m, g / m);
  std::printf("  tankmerge after start-up       %5.1f %% of one core  ratio %.1f\n", idle,
              idle / m);
  return 0;
}
