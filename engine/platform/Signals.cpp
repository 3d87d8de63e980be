#include "engine/platform/Signals.h"

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <initializer_list>

namespace engine {

namespace {
std::atomic<int> received{0};

// Only async-signal-safe calls from here on: the handlers may interrupt anything.
void Say(const char* text) {
  ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

void OnDeadline(int) {
  Say("[warning] the game did not end in time after being asked to; leaving now\n");
  _exit(128 + received.load());
}

void OnRequest(int signal) {
  if (received.exchange(signal) != 0) {
    Say("[warning] asked again to end; leaving now\n");
    _exit(128 + signal);
  }
  constexpr auto grace = static_cast<suseconds_t>(Signals::kGraceSeconds * 1e6);
  itimerval deadline{};
  deadline.it_value.tv_sec = grace / 1000000;
  deadline.it_value.tv_usec = grace % 1000000;
  setitimer(ITIMER_REAL, &deadline, nullptr);
}

void Install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  // A signal the starter chose to ignore (nohup, a background job) stays ignored.
  if (signal != SIGALRM && sigaction(signal, nullptr, &action) == 0 &&
      action.sa_handler == SIG_IGN) {
    return;
  }
  action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Restarted calls: a file read or a socket wait elsewhere goes on as if nothing came; the frame
  // loop sees the request through its flag at its next turn.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}
}  // namespace

void Signals::Catch() {
  // A peer that went away (the X server, a download's server) is an error to handle where it is
  // met, not a signal that ends the game before it can close its records.
  signal(SIGPIPE, SIG_IGN);
  Install(SIGALRM, OnDeadline);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) Install(signal, OnRequest);
}

int Signals::Received() {
  return received.load(std::memory_order_relaxed);
}

}  // namespace engine
