// Start-up to the first presented frame of the main screen with a board of twelve tanks: the game
// (`tankmerge --exit-after-first-frame`) against MinimalSdlWindow, which opens a window on the
// same software renderer and presents one frame. Each program is started again and again as a
// whole process, in pairs (game, then minimal), so both meet the same load on a shared machine;
// every figure is printed as minimum and median beside the minimal program's in the same rounds,
// with their ratio. Three start-up rounds:
//   warm   a returning player: raster cache and font choices kept     goal: at most 1.5x
//   cold   a first start after a reboot: the raster cache emptied, and the game's program,
//          its assets and every library it loads dropped from the page cache before every
//          start                                                      goal: at most 2.5x
//   dummy  SDL's dummy video driver, warm                             goal: at most 2x
// The cold round runs copies of the program, the assets and the libraries (the ones a first run's
// loader trace shows), so that dropping their pages (fsync, then posix_fadvise) touches no file
// another program on the machine has mapped; the yardstick runs from the same copies, dropped
// likewise. The yardstick presents its one frame and exits at once.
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

// The cold round's copies: bin/ the programs, share/tankmerge/Assets the assets (found beside
// the program, as an installed game finds them), lib/ the libraries.
class ColdCopies {
 public:
  bool Make(const fs::path& root, const std::vector<std::string>& programs,
            const std::vector<std::string>& env, std::string& error) {
    root_ = root;
    std::error_code ec;
    fs::create_directories(root / "bin", ec);
    fs::create_directories(root / "lib", ec);
    fs::create_directories(root / "share" / "tankmerge", ec);
    fs::copy(TANKMERGE_ASSET_DIR, root / "share" / "tankmerge" / "Assets",
             fs::copy_options::recursive, ec);
    if (ec) {
      error = "cannot copy the assets: " + ec.message();
      return false;
    }
    for (const std::string& program : programs) {
      fs::copy_file(program, root / "bin" / fs::path(program).filename(),
                    fs::copy_options::overwrite_existing, ec);
      // The libraries it loads, those it opens itself (the video backend's) too.
      std::vector<std::string> traced = env;
      traced.push_back("LD_DEBUG=libs");
      std::vector<std::string> command{program};
      if (fs::path(program).filename() == "tankmerge") {
        command.insert(command.end(),
                       {"--exit-after-first-frame", "--data-dir", (root / "trace-data").string()});
      }
      Sample ignored;
      if (!RunOnce(command, traced, root / "trace.log", ignored, error)) return false;
      std::ifstream in(root / "trace.log");
      for (std::string line; std::getline(in, line);) {
        const auto at = line.find("calling init: ");
        if (at == std::string::npos) continue;
        const fs::path library = line.substr(at + 14);
        if (library.filename().string().rfind("ld-linux", 0) == 0) continue;
        fs::copy_file(library, root / "lib" / library.filename(),
                      fs::copy_options::overwrite_existing, ec);
      }
    }
    fs::remove_all(root / "trace-data", ec);
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
      if (entry.is_regular_file()) files_.push_back(entry.path());
    }
    return true;
  }
  std::string Program(const std::string& program) const {
    return (root_ / "bin" / fs::path(program).filename()).string();
  }
  std::string LibraryPath() const { return "LD_LIBRARY_PATH=" + (root_ / "lib").string(); }
  // As after a reboot: none of the copies' pages in memory.
  void Drop() const {
    for (const fs::path& file : files_) {
      const int fd = open(file.c_str(), O_RDONLY);
      if (fd < 0) continue;
      fsync(fd);
      posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
      close(fd);
    }
  }

 private:
  fs::path root_;
  std::vector<fs::path> files_;
};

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
  ColdCopies copies;
  if (!copies.Make(work / "cold", {tankmerge, minimal}, software, error)) {
    std::cerr << "StartupBench: " << error << "\n";
    return 1;
  }
  std::vector<std::string> coldFirstFrame = firstFrame;
  coldFirstFrame[0] = copies.Program(tankmerge);
  std::vector<std::string> coldSoftware = software;
  coldSoftware.push_back(copies.LibraryPath());

  const std::vector<std::string> coldYardstick{copies.Program(minimal)};
  struct Round {
    const char* name;
    std::vector<std::string> game, minimal;
    std::vector<std::string> env;
    bool cold;
    bool dropPages;  // the copies' pages dropped before each start
    double goal;     // of the time ratio; 0: a memory round
    std::vector<Sample> games, minimals;
  };
  std::vector<Round> rounds{
      {"warm", firstFrame, yardstick, software, false, false, 1.5, {}, {}},
      {"cold", coldFirstFrame, coldYardstick, coldSoftware, true, true, 2.5, {}, {}},
      {"dummy", firstFrame, yardstick, dummy, false, false, 2, {}, {}},
      {"shot cold", shot, yardstick, dummy, true, false, 0, {}, {}},
      {"shot warm", shot, yardstick, dummy, false, false, 0, {}, {}}};
  bool ok = true;
  for (Round& round : rounds) {
    // One unmeasured pair warms the file cache.
    for (int i = -1; i < runs && ok; ++i) {
      std::error_code ec;
      if (round.cold) fs::remove_all(data / "raster-cache", ec);
      Sample g, m;
      if (round.dropPages) copies.Drop();
      ok = RunOnce(round.game, round.env, work / "game.log", g, error);
      if (round.dropPages) copies.Drop();
      ok = ok && RunOnce(round.minimal, round.env, work / "minimal.log", m, error);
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
