#pragma once
// The window's connection to the X server, as SDL's X11 driver opened it: watched for its end,
// and asked what the server itself says of the window. SDL loads Xlib itself; the calls here go
// through the same library, found among those already loaded, so the game does not link X.
struct SDL_Window;

namespace engine {

class X11Connection {
 public:
  // Once the window is open: when the connection breaks (the server went away: the session
  // ended, the machine shuts down), the run ends through Application::Leave with
  // Display::kDisplayLostExitCode, instead of Xlib's default of exit(), whose destructors would
  // close the window through the dead connection and wait for ever. Does nothing off X11.
  static void Watch();
  // True once the connection broke.
  static bool Lost();
  // The window's size as the X server has it (SDL's own may be what it asked for and never
  // got); false off X11 or when it cannot be asked.
  static bool ServerSize(SDL_Window* window, int& width, int& height);
};

}  // namespace engine
