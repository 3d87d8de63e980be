// Start-up to the first presented frame: the game (`tankmerge --exit-after-first-frame`) against
// MinimalSdlWindow, which opens a window and presents one frame. Each program is started again
// and again as a whole process; the medians of the wall times give the ratio.
// Goal: the game takes at most 2 times as long as the minimal program.
// The minimal program runs twice: with SDL's default renderer (on a machine without a GPU that
// is GL on Mesa's CPU rasteriser, which the game avoids), and told to use the software renderer
// as the game does there, for a like-for-like figure.
//
// Needs a display: without DISPLAY it runs itself again under xvfb-run, or, without xvfb-run,
// uses SDL's dummy video driver.
//   StartupBench [--runs N] [--tankmerge PATH] [--minimal PATH]
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Sample {
  double millis = 0;
  long maxRssKb = 0;
};

// Runs a program to its end with its output in a log file, with extra environment variables;
// false when it fails.
bool RunOnce(const std::vector<std::string>& command, const std::vector<std::string>& extraEnv,
             const fs::path& log, Sample& sample, std::string& error) {
  std::vector<char*> envp;
  for (const std::string& e : extraEnv) envp.push_back(const_cast<char*>(e.c_str()));
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    error = "cannot start " + command[0] + ": " + std::strerror(rc);
    return false;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  auto end = std::chrono::steady_clock::now();
  sample.millis = std::chrono::duration<double, std::milli>(end - start).count();
  sample.maxRssKb = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::ifstream in(log);
    error = command[0] + " failed (status " + std::to_string(status) + "):\n" +
            std::string(std::istreambuf_iterator<char>(in), {});
    return false;
  }
  return true;
}

template <class T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Without a display, run again under a virtual one; one X server serves every run.
void EnsureDisplay(int argc, char** argv) {
  if (std::getenv("DISPLAY") || std::getenv("SDL_VIDEODRIVER")) return;
  if (!std::getenv("TANKMERGE_STARTUP_UNDER_XVFB") && access("/usr/bin/xvfb-run", X_OK) == 0) {
    setenv("TANKMERGE_STARTUP_UNDER_XVFB", "1", 1);
    std::vector<char*> args{const_cast<char*>("/usr/bin/xvfb-run"), const_cast<char*>("-a"),
                            const_cast<char*>("-s"),
                            const_cast<char*>("-screen 0 1280x1024x24 -nolisten tcp")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(args[0], args.data());
  }
  std::fprintf(stderr, "StartupBench: no display and no xvfb-run: using SDL's dummy driver\n");
  setenv("SDL_VIDEODRIVER", "dummy", 1);
}

}  // namespace

int main(int argc, char** argv) {
  EnsureDisplay(argc, argv);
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
  const std::vector<std::string> game{tankmerge, "--exit-after-first-frame", "--data-dir",
                                      (work / "data").string()};
  const std::vector<std::string> yardstick{minimal};

  const std::vector<std::string> softwareEnv{"SDL_RENDER_DRIVER=software",
                                             "SDL_FRAMEBUFFER_ACCELERATION=0"};

  std::vector<Sample> gameSamples, minimalSamples, softwareSamples;
  std::string error;
  bool ok = true;
  // One unmeasured run each warms the file cache (and makes the game's data folder).
  for (int i = -1; i < runs && ok; ++i) {
    Sample g, m, s;
    ok = RunOnce(game, {}, work / "game.log", g, error) &&
         RunOnce(yardstick, {}, work / "minimal.log", m, error) &&
         RunOnce(yardstick, softwareEnv, work / "software.log", s, error);
    if (ok && i >= 0) {
      gameSamples.push_back(g);
      minimalSamples.push_back(m);
      softwareSamples.push_back(s);
    }
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  if (!ok) {
    std::cerr << "StartupBench: " << error << "\n";
    return 1;
  }

  auto millis = [](const std::vector<Sample>& s) {
    std::vector<double> v;
    for (const Sample& x : s) v.push_back(x.millis);
    return Median(v);
  };
  auto memory = [](const std::vector<Sample>& s) {
    std::vector<long> v;
    for (const Sample& x : s) v.push_back(x.maxRssKb);
    return Median(v);
  };
  double g = millis(gameSamples), m = millis(minimalSamples), s = millis(softwareSamples);
  const char* video = std::getenv("SDL_VIDEODRIVER");
  std::printf("start-up to the first presented frame (median of %d runs, %s video):\n", runs,
              video ? video : "X11");
  std::printf("  tankmerge                          %5.0f ms %4ld MB\n", g,
              memory(gameSamples) / 1024);
  std::printf(
      "  minimal SDL window, SDL's default  %5.0f ms %4ld MB  ratio %.2f (goal: at most 2)\n", m,
      memory(minimalSamples) / 1024, g / m);
  std::printf("  minimal SDL window, software       %5.0f ms %4ld MB  ratio %.2f\n", s,
              memory(softwareSamples) / 1024, g / s);
  return 0;
}
