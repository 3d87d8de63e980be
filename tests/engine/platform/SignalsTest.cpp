// A quit signal asks the frame loop to end, and leaves the process by itself when the run does
// not end in time; a run that must end at once puts things away first.
#include "engine/platform/Signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

struct Ending {
  int code = -1;  // the exit code, or -1 when a signal killed the child
  double seconds = 0;
};

// Runs body in a child process (whose signal handlers and flags are its own) and says how it
// ended and how long that took.
Ending InChild(const std::function<void()>& body) {
  const auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    Log::SetQuiet(true);
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Ending ending;
  ending.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ending.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return ending;
}

TEST(Signals, EachQuitSignalAsksTheLoopToEndAndTheRunMayEndInOrder) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    Ending ending = InChild([signal] {
      Signals::Catch();
      if (Application::QuitRequested()) _exit(10);
      raise(signal);
      // The loop's turn sees it; the run then ends on its own before the deadline.
      _exit(Signals::Received() == signal && Application::QuitRequested() ? 20 : 11);
    });
    EXPECT_EQ(ending.code, 20) << "signal " << signal;
  }
}

TEST(Signals, ARunThatDoesNotEndLeavesAfterTheGraceAndASecondSignalAtOnce) {
  Ending stuck = InChild([] {
    Signals::Catch();
    raise(SIGTERM);
    for (int i = 0; i < 50; ++i) usleep(100 * 1000);  // a start-up step that does not look
    _exit(0);
  });
  EXPECT_EQ(stuck.code, 128 + SIGTERM);
  EXPECT_GE(stuck.seconds, Signals::kGraceSeconds * 0.9);
  EXPECT_LT(stuck.seconds, 2.0);

  Ending twice = InChild([] {
    Signals::Catch();
    raise(SIGINT);
    raise(SIGINT);
    for (int i = 0; i < 50; ++i) usleep(100 * 1000);
    _exit(0);
  });
  EXPECT_EQ(twice.code, 128 + SIGINT);
  EXPECT_LT(twice.seconds, Signals::kGraceSeconds);
}

TEST(Signals, ASignalTheStarterIgnoredStaysIgnored) {
  Ending ending = InChild([] {
    signal(SIGHUP, SIG_IGN);  // as nohup starts a program
    Signals::Catch();
    raise(SIGHUP);
    _exit(Signals::Received() == 0 && !Application::QuitRequested() ? 20 : 11);
  });
  EXPECT_EQ(ending.code, 20);
}

TEST(Signals, APeerThatWentAwayIsNoSignalThatKillsTheGame) {
  Ending ending = InChild([] {
    Signals::Catch();
    int ends[2];
    if (pipe(ends) != 0) _exit(10);
    close(ends[0]);
    const char byte = 1;
    _exit(write(ends[1], &byte, 1) < 0 && errno == EPIPE ? 20 : 11);
  });
  EXPECT_EQ(ending.code, 20);
}

TEST(Application, LeavingRunsTheStepsOnceLogsWhyAndExitsWithTheCode) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  Ending ending = InChild([&] {
    close(ends[0]);
    Log::SetListener([&](LogLevel level, std::string_view line) {
      if (level != LogLevel::Warning) return;
      if (write(ends[1], line.data(), line.size()) < 0) _exit(10);
    });
    Application::SetBeforeLeaving([&] {
      const char step = 's';
      if (write(ends[1], &step, 1) != 1) _exit(10);
      // A step that meets the same failure leaves again: the steps do not run twice.
      Application::Leave("again", 4);
    });
    Application::Leave("display: gone", 3);
  });
  close(ends[1]);
  std::string said;
  char buffer[64];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  close(ends[0]);
  // The steps once; the leave met inside them ends the process with its own line and code.
  EXPECT_EQ(said, "sagain") << "the steps run once";
  EXPECT_EQ(ending.code, 4);
}

}  // namespace
}  // namespace engine
