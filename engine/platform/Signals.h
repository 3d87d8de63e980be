#pragma once
// The desktop's requests to end the run: SIGTERM (a logout, a shutdown, a process manager),
// SIGINT (Ctrl+C in the terminal) and SIGHUP (the terminal closed). The first one asks the frame
// loop to end (Application::QuitRequested turns true), which it does within a tenth of a second
// while it plays; whatever phase the run is in (start-up, play, putting things away), the process
// leaves at the latest kGraceSeconds after the request, with 128 + the signal's number. A second
// request leaves at once. Leaving early loses nothing the store committed.
namespace engine {

class Signals {
 public:
  static constexpr double kGraceSeconds = 0.9;

  // Installs the handlers. Called first thing in main, before any library starts a thread or
  // installs handlers of its own (SDL leaves a handler that is not the default alone).
  static void Catch();
  // The signal that asked the run to end, or 0.
  static int Received();
};

}  // namespace engine
