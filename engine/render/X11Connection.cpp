/*
 * Installs a handler for a broken X connection and reads the window's size from the X server.
 * Watch records its calling thread and registers the handler, which sets a shared flag and then
 * ends the run in a way that depends on the thread it runs on. ServerSize checks that flag first,
 * so it asks nothing over a connection known to be gone. Without SDL's X11 driver, stubs take
 * over: Watch does nothing and the queries answer false.
 */
#include "engine/render/X11Connection.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/Display.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

namespace engine {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {
std::atomic<bool> lost{false};
// Written by Watch before the handler is registered, so the handler compares against a recorded
// thread.
std::thread::id windowThread;

int OnConnectionLost(::Display* /*display*/) {
  lost = true;
  if (std::this_thread::get_id() != windowThread) {
    // Not the frame loop's thread: the store is not this thread's to close. Everything committed
    // is already safe in the store's files.
    static const char line[] = "[warning] display: the connection to the display broke\n";
    // A direct write, because _exit below doesn't flush stdio buffers.
    ssize_t ignored = write(STDERR_FILENO, line, sizeof line - 1);
    (void)ignored;
    // Skips atexit handlers and static destructors, which must not run from this thread.
    _exit(engine::Display::kDisplayLostExitCode);
  }
  const char* name = std::getenv("DISPLAY");
  Application::Leave(std::string("display: the connection to the X display ") + (name ? name : "") +
                         " broke; the game ends (its progress is kept)",
                     engine::Display::kDisplayLostExitCode);
}

bool OnX11() {
  const char* video = SDL_GetCurrentVideoDriver();
  return video && std::strcmp(video, "x11") == 0;
}

// The lookup runs once and keeps its result, even null, so first call it after SDL has opened its
// X11 driver; RTLD_NOLOAD never loads the library itself.
void* Xlib() {
  static void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  return library;
}

template <class Function>
Function* XlibFunction(const char* name) {
  void* library = Xlib();
  return library ? reinterpret_cast<Function*>(dlsym(library, name)) : nullptr;
}
}  // namespace

void X11Connection::Watch() {
  windowThread = std::this_thread::get_id();
  if (!OnX11()) return;
  auto* set = XlibFunction<decltype(XSetIOErrorHandler)>("XSetIOErrorHandler");
  if (!set) {
    Log::Warning(
        "display: cannot watch the X connection (no Xlib among the loaded libraries); "
        "a display that goes away ends the game without closing its records");
    return;
  }
  set(OnConnectionLost);
}

bool X11Connection::Lost() {
  return lost;
}

bool X11Connection::ServerSize(SDL_Window* window, int& width, int& height) {
  if (!window || lost || !OnX11()) return false;
  SDL_SysWMinfo info;
  // SDL checks this version to know the struct's layout, so it must be set before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  auto* geometry = XlibFunction<decltype(XGetGeometry)>("XGetGeometry");
  if (!geometry) return false;
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (!geometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border,
                &depth)) {
    return false;
  }
  // Written only on success; on false the caller's values stay as they were.
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

#else
// An SDL without X11 (the browser edition): there is no X connection to watch or ask.
void X11Connection::Watch() {}
bool X11Connection::Lost() {
  return false;
}
bool X11Connection::ServerSize(SDL_Window*, int&, int&) {
  return false;
}
#endif

}  // namespace engine
