// Start-up to the first presented frame of the main screen with a board of twelve tanks: the game
// (`tankmerge --exit-after-first-frame`) against MinimalSdlWindow, which opens a window on the
// same software renderer and presents one frame. Each program is started again and again as a
// whole process, in pairs (game, then minimal), so both meet the same load on a shared machine;
// the ratios of the minimums and of the medians are printed. Three rounds:
//   warm   a returning player: raster cache and font choices kept     goal: at most 1.5x
//   cold   the raster cache emptied before every start                goal: at most 2.5x
//   dummy  SDL's dummy video driver, warm                             goal: at most 1.5x
// Then the peak memory of a headless run that takes one 1080x1920 screenshot (goal: 60 MB).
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

  const std::vector<std::string> game{tankmerge, "--exit-after-first-frame", "--data-dir",
                                      data.string()};
  const std::vector<std::string> yardstick{minimal};
  const std::vector<std::string> software{"SDL_RENDER_DRIVER=software",
                                          "SDL_FRAMEBUFFER_ACCELERATION=0"};
  std::vector<std::string> dummy = software;
  dummy.push_back("SDL_VIDEODRIVER=dummy");

  struct Round {
    const char* name;
    std::vector<std::string> env;
    bool cold;
    double goal;
    std::vector<Sample> game, minimal;
  };
  std::vector<Round> rounds{{"warm", software, false, 1.5, {}, {}},
                            {"cold", software, true, 2.5, {}, {}},
                            {"dummy", dummy, false, 1.5, {}, {}}};
  bool ok = true;
  for (Round& round : rounds) {
    // One unmeasured pair warms the file cache.
    for (int i = -1; i < runs && ok; ++i) {
      std::error_code ec;
      if (round.cold) fs::remove_all(data / "raster-cache", ec);
      Sample g, m;
      ok = RunOnce(game, round.env, work / "game.log", g, error) &&
           RunOnce(yardstick, round.env, work / "minimal.log", m, error);
      if (ok && i >= 0) {
        round.game.push_back(g);
        round.minimal.push_back(m);
      }
    }
  }
  // Peak memory headless with one full-size screenshot.
  Sample shot;
  {
    std::ofstream script(work / "shot.txt");
    script << "frames 3\nshot " << (work / "shot.png").string() << "\nframes 3\n";
  }
  ok = ok && RunOnce({tankmerge, "--headless", "--screen", "1080x1920", "--data-dir", data.string(),
                      "--script", (work / "shot.txt").string()},
                     {}, work / "shot.log", shot, error);
  std::error_code ec;
  fs::remove_all(work, ec);
  if (!ok) {
    std::cerr << "StartupBench: " << error << "\n";
    return 1;
  }

  auto millis = [](const std::vector<Sample>& s) {
    std::vector<double> v;
    for (const Sample& x : s) v.push_back(x.millis);
    return v;
  };
  auto memory = [](const std::vector<Sample>& s) {
    std::vector<long> v;
    for (const Sample& x : s) v.push_back(x.maxRssKb);
    return Median(v);
  };
  const char* video = std::getenv("SDL_VIDEODRIVER");
  std::printf(
      "start-up to the first presented frame, %d paired runs a round (%s display), "
      "against a minimal SDL window on the software renderer:\n",
      runs, video ? video : "X11");
  for (const Round& round : rounds) {
    auto g = millis(round.game), m = millis(round.minimal);
    double gMin = *std::min_element(g.begin(), g.end()),
           mMin = *std::min_element(m.begin(), m.end());
    double gMed = Median(g), mMed = Median(m);
    std::printf(
        "  %-5s tankmerge min %5.0f ms median %5.0f ms %4ld MB | minimal min %4.0f ms "
        "median %4.0f ms | ratio min %.2f median %.2f (goal: at most %.1f)\n",
        round.name, gMin, gMed, memory(round.game) / 1024, mMin, mMed, gMin / mMin, gMed / mMed,
        round.goal);
  }
  std::printf("peak memory headless with one 1080x1920 screenshot: %ld MB (goal: at most 60)\n",
              shot.maxRssKb / 1024);
  return 0;
}
