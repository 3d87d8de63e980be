#pragma once
// Whole programs run and measured by the start-up and idle benchmarks: wall time, CPU time and
// peak memory of one run, and a virtual display when there is none.
#include <fcntl.h>
#include <signal.h>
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
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

namespace fs = std::filesystem;

struct Sample {
  double millis = 0;     // wall time from start to end
  double cpuMillis = 0;  // user and system time of the program and its threads
  long maxRssKb = 0;
};

// Runs a program to its end with its output in a log file, with extra environment variables;
// given a time, it is asked to stop (SIGTERM, which SDL turns into a quit) once that has passed.
// False when it fails.
inline bool RunOnce(const std::vector<std::string>& command,
                    const std::vector<std::string>& extraEnv, const fs::path& log, Sample& sample,
                    std::string& error, double stopAfterSeconds = 0) {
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
  if (stopAfterSeconds > 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(stopAfterSeconds));
    kill(pid, SIGTERM);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  auto end = std::chrono::steady_clock::now();
  sample.millis = std::chrono::duration<double, std::milli>(end - start).count();
  sample.cpuMillis = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  sample.maxRssKb = usage.ru_maxrss;
  // Asked to stop, the game leaves with 128 + SIGTERM, as a desktop request to end the run does.
  const bool stopped =
      stopAfterSeconds > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM;
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && !stopped)) {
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

// Without a display, run again under a virtual one of that screen size; one X server serves
// every run.
inline void EnsureDisplay(int argc, char** argv, const char* name,
                          const char* screen = "1280x1024x24") {
  if (std::getenv("DISPLAY") || std::getenv("SDL_VIDEODRIVER")) return;
  if (!std::getenv("TANKMERGE_BENCH_UNDER_XVFB") && access("/usr/bin/xvfb-run", X_OK) == 0) {
    setenv("TANKMERGE_BENCH_UNDER_XVFB", "1", 1);
    static std::string server = std::string("-screen 0 ") + screen + " -nolisten tcp";
    std::vector<char*> args{const_cast<char*>("/usr/bin/xvfb-run"), const_cast<char*>("-a"),
                            const_cast<char*>("-s"), server.data()};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(args[0], args.data());
  }
  std::fprintf(stderr, "%s: no display and no xvfb-run: using SDL's dummy driver\n", name);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // The game refuses a window no one sees unless told it is on purpose.
  setenv("TANKMERGE_HIDDEN_WINDOW", "1", 1);
}

// A data folder holding a board of twelve tanks, as a player who has played a while has: the
// first-time guide is over.
inline bool MakeBoardOfTwelve(const std::string& tankmerge, const fs::path& work,
                              const fs::path& data, std::string& error) {
  {
    std::ofstream script(work / "board.txt");
    for (int slot = 1; slot <= 12; ++slot) {
      script << "set stage" << slot << " " << (slot % 9) + 1 << "\n";
    }
    script << "set NewbieFinishqMain 1\n";
  }
  Sample ignored;
  return RunOnce({tankmerge, "--headless", "--data-dir", data.string(), "--script",
                  (work / "board.txt").string()},
                 {}, work / "board.log", ignored, error);
}

}  // namespace bench
