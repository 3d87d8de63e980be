#pragma once
// The SDL front end: a resizable window (or an offscreen picture for headless screenshots) with
// its renderer, raw input turned into the engine's pointer and key input, and the frame drawn
// and presented. No SDL header leaks out of here, so the driver needs none.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Redraw.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Renderer;

class Display {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;
  // The process's exit code when the display's connection broke under a window (the X server
  // went away): the run ends at once through Application::Leave, the store closed first.
  static constexpr int kDisplayLostExitCode = 3;
  static constexpr unsigned kFullScreenAnswerMs = 500;

  // A resizable window with an accelerated renderer (vsync when the driver has it), else the
  // software renderer. A size of 0 x 0 is the largest portrait (9:16) window the display's usable
  // area holds; F11 toggles full screen. Sets the Screen's size and takes the application out of
  // headless mode. Nothing, with the reason in `error`, when no window can be opened (no display).
  static std::unique_ptr<Display> OpenWindow(const std::string& title, std::string& error,
                                             int width = kDefaultWidth,
                                             int height = kDefaultHeight);
  // No window and no video driver: the software renderer draws into a picture of that size.
  // Screenshots of it are the same byte for byte on every run. Sets the Screen's size.
  static std::unique_ptr<Display> OpenOffscreen(int width, int height, std::string& error);

  // SDL's video driver ("x11", "wayland", "dummy", "offscreen"); empty before one started.
  static std::string VideoDriver();
  // A message box with an error, over the window when one is open; false (nothing shown) when
  // there is no display to show it on (none set, or SDL told to use an invisible driver).
  static bool ShowError(const std::string& title, const std::string& message, const Display* over);
  void SetTitle(const std::string& title);
  // The window's icon, from an SVG picture; false with the reason.
  bool SetIcon(std::string_view svg, std::string& error);

  // Where a window stands on the desktop and how large it is, in window points.
  struct Place {
    int x = 0, y = 0, width = 0, height = 0;
  };
  // The window's place now (nothing offscreen or while full screen).
  std::optional<Place> WindowPlace() const;
  // Moves and sizes the window to a place kept from an earlier run, when that place still lies
  // within the usable area of a display; false (the window unchanged) when it does not.
  bool RestorePlace(const Place& place);

  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Window events since the last call: mouse and touch become pointer input for the event
  // system (screen coordinates, origin bottom-left), Escape and Backspace (and Android's back
  // key, as Escape) and M the keys held, a resize the Screen's size, closing the window a quit.
  // F11 and Alt+Enter toggle full screen; a request no window manager answered within
  // kFullScreenAnswerMs is taken back, so the window keeps the size it really has.
  // Offscreen there are no events and this does nothing. True when any event came.
  bool PumpEvents();
  // Draws the current scene and shows it; in a window, only when something visible changed
  // since the frame shown last (or the window was uncovered or resized). Says what changed
  // (offscreen: always a change).
  Redraw::Seen RenderFrame();
  // Waits up to seconds for the next window event (input, a resize, a close); true when one
  // came. Offscreen it just sleeps.
  bool WaitForEvent(double seconds);
  // A PNG of the current frame (drawn afresh, not presented); false with the reason in `error`.
  bool SaveScreenshot(const std::string& path, std::string& error);
  // Frees the renderer and the window; later calls do nothing. After the display's connection
  // broke nothing is freed: every call on it would wait for an answer that never comes.
  void Close();
  // True once the display's connection broke (the run is ending).
  static bool ConnectionLost();

  bool IsOpen() const { return renderer_ != nullptr; }
  // False when the video driver shows nothing to anyone (SDL's dummy and offscreen drivers).
  bool ShowsOnAScreen() const;
  bool IsOffscreen() const { return surface_ != nullptr; }
  bool IsSoftware() const { return software_; }
  Renderer* renderer() const { return drawer_.get(); }
  SDL_Window* window() const { return window_; }  // null offscreen

 private:
  Display() = default;
  bool Finish(std::string& error);  // common set-up once the SDL renderer exists
  void UpdateScreenSize();
  void ToggleFullScreen();
  void CheckFullScreenTaken();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen target
  std::unique_ptr<Renderer> drawer_;
  bool software_ = false;
  bool vsync_ = false;
  bool mustPresent_ = true;  // the window shows something else than the last frame drawn
  bool ownsVideo_ = false;
  // When full screen was last asked for (SDL ticks; 0: no answer awaited), and the size before.
  unsigned long long fullScreenAskedAt_ = 0;
  int windowedWidth_ = kDefaultWidth, windowedHeight_ = kDefaultHeight;
  std::map<long long, int> fingers_;  // touch finger -> pointer id (the mouse is 0)
};

}  // namespace engine
