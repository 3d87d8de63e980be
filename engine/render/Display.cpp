#include "engine/render/Display.h"

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/PictureDecoder.h"
#include "engine/core/Redraw.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/X11Connection.h"

namespace engine {

namespace {

bool IsSoftwareRequested() {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return driver && SDL_strcasecmp(driver, "software") == 0;
}

#ifdef __EMSCRIPTEN__
// Whether the browser's WebGL draws on the CPU (SwiftShader, llvmpipe): asked of a canvas of its
// own, since a canvas that has had a WebGL context can never be drawn on in 2D.
// clang-format off
EM_JS(bool, BrowserGlIsSoftware, (), {
  const gl = document.createElement("canvas").getContext("webgl");
  if (!gl) return true;
  const info = gl.getExtension("WEBGL_debug_renderer_info");
  const name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
  const lose = gl.getExtension("WEBGL_lose_context");
  if (lose) lose.loseContext();
  return new RegExp("SwiftShader|llvmpipe|softpipe|Software", "i").test(name);
});
// clang-format on
#endif

// Without a GPU device node, Linux's GL can only rasterise on the CPU: skip trying it (loading
// Mesa's llvmpipe alone costs a quarter of a second and about 80 MB that stay mapped). In a
// browser whose WebGL is a software one (a machine without a GPU, headless), SDL's own software
// renderer into a 2D canvas keeps 60 frames a second in a battle where WebGL keeps 30, and its
// context is ready sooner.
bool MayHaveGpu() {
#ifdef __EMSCRIPTEN__
  return !BrowserGlIsSoftware();
#endif
#ifdef __linux__
  const char* current = SDL_GetCurrentVideoDriver();
  std::string video = current ? current : "";
  if (video == "dummy" || video == "offscreen") return false;
  if (video == "x11" || video == "wayland" || video == "kmsdrm") {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
      std::string name = entry.path().filename().string();
      if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
  }
#endif
  return true;
}

// The software renderer presents through the window's framebuffer; under X11 SDL would make
// that a GL texture unless told not to, which costs a GL context (about 90 MB) for nothing.
void PreferPlainFramebuffer() {
  const char* video = SDL_GetCurrentVideoDriver();
  if (video && std::strcmp(video, "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
}

// An "accelerated" renderer on a GL that rasterises on the CPU (Mesa's llvmpipe under Xvfb or
// on a machine without a GPU driver) draws no faster than SDL's own software renderer, costs
// about 80 MB more, and keeps CPU threads busy on every frame.
bool IsSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned kGlRenderer = 0x1F01;
  const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  if (!name) return false;
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (std::strstr(name, cpu)) return true;
  }
  return false;
}

// The smallest window a player can still read, in window points.
constexpr int MinWindowWidth = 360;
constexpr int MinWindowHeight = 640;
// Room left for the window's title bar and frame inside the usable area.
constexpr int FrameAllowance = 48;

// A window size not given (0 or less) is the largest that fits the display's usable area (the
// screen less panels and docks) at the aspect of the given one, never below the minimum.
void FitToDisplay(int& width, int& height, int aspectW, int aspectH) {
  if (width > 0 && height > 0) return;
  SDL_Rect usable{0, 0, 540, 960 + FrameAllowance};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    Log::Info(std::string("display: no usable area known (") + SDL_GetError() + ")");
  }
#ifdef __EMSCRIPTEN__
  // In a browser the canvas is the page: it fills the browser's window whatever its shape, and
  // the game letterboxes itself inside, as in a desktop window of that shape.
  (void)aspectW, (void)aspectH;
  width = usable.w;
  height = usable.h;
  return;
#endif
  const int roomW = usable.w;
  const int roomH = std::max(usable.h - FrameAllowance, 1);
  height = roomH;
  width = height * aspectW / aspectH;
  if (width > roomW) {
    width = roomW;
    height = width * aspectH / aspectW;
  }
  width = std::max(width, MinWindowWidth);
  height = std::max(height, MinWindowHeight);
}

SDL_Window* CreateWindow(const std::string& title, int width, int height) {
  // Hidden until its renderer is settled, so a window swapped for another never flashes.
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window) SDL_SetWindowMinimumSize(window, MinWindowWidth, MinWindowHeight);
  return window;
}

}  // namespace

std::unique_ptr<Display> Display::OpenWindow(const std::string& title, std::string& error,
                                             int width, int height) {
  std::unique_ptr<Display> display(new Display());
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("no video: ") + SDL_GetError();
      return nullptr;
    }
    display->ownsVideo_ = true;
  }
  X11Connection::Watch();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  FitToDisplay(width, height, 9, 16);
  bool software = IsSoftwareRequested() || !MayHaveGpu();
  if (software) PreferPlainFramebuffer();
  display->window_ = CreateWindow(title, width, height);
  if (!display->window_) {
    error = std::string("no window: ") + SDL_GetError();
    return nullptr;
  }
  if (!software) {
    display->renderer_ = SDL_CreateRenderer(display->window_, -1,
                                            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!display->renderer_) {
      display->renderer_ = SDL_CreateRenderer(display->window_, -1, SDL_RENDERER_ACCELERATED);
    }
    if (display->renderer_ && IsSoftwareGl(display->renderer_)) {
      Log::Info("display: GL draws on the CPU here; using the software renderer instead");
      // A fresh window without GL, so the GL library and its buffers go with the old one.
      SDL_DestroyRenderer(display->renderer_);
      SDL_DestroyWindow(display->window_);
      display->renderer_ = nullptr;
      display->window_ = CreateWindow(title, width, height);
      if (!display->window_) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
      }
    }
  }
  if (!display->renderer_) {
    PreferPlainFramebuffer();
    display->renderer_ = SDL_CreateRenderer(display->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!display->renderer_) {
    error = std::string("no renderer: ") + SDL_GetError();
    return nullptr;
  }
  if (!display->Finish(error)) return nullptr;
  SDL_ShowWindow(display->window_);
  Application::SetHeadless(false);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(display->renderer_, &info);
  Log::Info(std::string("display: ") + std::to_string(width) + "x" + std::to_string(height) +
            " window, " + info.name + " renderer" + (display->vsync_ ? " with vsync" : ""));
  return display;
}

std::unique_ptr<Display> Display::OpenOffscreen(int width, int height, std::string& error) {
  if (width < 1 || height < 1) {
    error = "offscreen size must be at least 1x1, not " + std::to_string(width) + "x" +
            std::to_string(height);
    return nullptr;
  }
  std::unique_ptr<Display> display(new Display());
  display->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (!display->surface_) {
    error = std::string("no offscreen picture: ") + SDL_GetError();
    return nullptr;
  }
  display->renderer_ = SDL_CreateSoftwareRenderer(display->surface_);
  if (!display->renderer_) {
    error = std::string("no software renderer: ") + SDL_GetError();
    return nullptr;
  }
  if (!display->Finish(error)) return nullptr;
  return display;
}

bool Display::Finish(std::string& error) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0) {
    error = std::string("renderer unusable: ") + SDL_GetError();
    return false;
  }
  software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  drawer_ = std::make_unique<Renderer>(renderer_);
  UpdateScreenSize();
  return true;
}

std::optional<Display::Place> Display::WindowPlace() const {
  if (!window_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return {};
  Place place;
  SDL_GetWindowPosition(window_, &place.x, &place.y);
  SDL_GetWindowSize(window_, &place.width, &place.height);
  return place;
}

bool Display::RestorePlace(const Place& place) {
  if (!window_ || place.width < MinWindowWidth || place.height < MinWindowHeight) return false;
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(i, &usable) != 0) continue;
    const bool inside = place.x >= usable.x && place.y >= usable.y &&
                        place.x + place.width <= usable.x + usable.w &&
                        place.y + place.height <= usable.y + usable.h;
    if (!inside) continue;
    SDL_SetWindowSize(window_, place.width, place.height);
    SDL_SetWindowPosition(window_, place.x, place.y);
    UpdateScreenSize();
    mustPresent_ = true;
    return true;
  }
  return false;
}

Display::~Display() {
  Close();
}

namespace {
// SDL's drivers that show nothing to anyone ("evdev" is the dummy driver reading input devices).
bool IsInvisibleDriver(std::string_view video) {
  return video == "dummy" || video == "evdev" || video == "offscreen";
}
}  // namespace

bool Display::ShowsOnAScreen() const {
  const char* video = window_ ? SDL_GetCurrentVideoDriver() : nullptr;
  return video && !IsInvisibleDriver(video);
}

std::string Display::VideoDriver() {
  const char* video = SDL_GetCurrentVideoDriver();
  return video ? video : "";
}

bool Display::ShowError(const std::string& title, const std::string& message, const Display* over) {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen && IsInvisibleDriver(chosen)) return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!(x11 && *x11) && !(wayland && *wayland) && !(over && over->window_)) return false;
  SDL_Window* parent = over && over->ShowsOnAScreen() ? over->window_ : nullptr;
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), parent) != 0) {
    Log::Info(std::string("display: cannot show the error in a box: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool Display::SetIcon(std::string_view svg, std::string& error) {
  if (!window_ || X11Connection::Lost()) return false;
  // The size desktops show in task bars and switchers; they scale it for the rest.
  constexpr int kIconSize = 128;
  SDL_Surface* icon = PictureDecoder::RasteriseSvg(svg, kIconSize, 0, error);
  if (!icon) return false;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
  return true;
}

void Display::SetTitle(const std::string& title) {
  if (window_ && !X11Connection::Lost()) SDL_SetWindowTitle(window_, title.c_str());
}

bool Display::ConnectionLost() {
  return X11Connection::Lost();
}

void Display::Close() {
  if (X11Connection::Lost()) return;
  drawer_.reset();  // its textures belong to the SDL renderer: they go first
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
  renderer_ = nullptr;
  window_ = nullptr;
  surface_ = nullptr;
  fingers_.clear();
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ownsVideo_ = false;
}

void Display::UpdateScreenSize() {
  int w = 0, h = 0;
  if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) Screen::SetSize(w, h);
}

void Display::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  // Full screen on the desktop's own resolution, and back.
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  fullScreenAskedAt_ = full ? 0 : std::max<Uint64>(SDL_GetTicks64(), 1);
  UpdateScreenSize();
  mustPresent_ = true;
}

void Display::CheckFullScreenTaken() {
  if (fullScreenAskedAt_ == 0 || SDL_GetTicks64() - fullScreenAskedAt_ < kFullScreenAnswerMs) {
    return;
  }
  fullScreenAskedAt_ = 0;
  // SDL takes the window for full screen at once; only a window manager makes it so. Without one
  // the window keeps its size while the game would draw (and keep) the desktop's.
  int serverW = 0, serverH = 0, w = 0, h = 0;
  if (!X11Connection::ServerSize(window_, serverW, serverH)) return;
  SDL_GetWindowSize(window_, &w, &h);
  if (serverW == w && serverH == h) return;
  Log::Info("display: no window manager took the window to full screen; it keeps its size");
  SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  UpdateScreenSize();
  mustPresent_ = true;
}

bool Display::PumpEvents() {
  if (!window_) return false;
  CheckFullScreenTaken();
  int winW = 1, winH = 1, outW = 1, outH = 1;
  SDL_GetWindowSize(window_, &winW, &winH);
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  // Window points to screen pixels (origin bottom-left), at the pixel's centre.
  auto toScreen = [&](float x, float y) {
    float kx = static_cast<float>(outW) / static_cast<float>(std::max(winW, 1));
    float ky = static_cast<float>(outH) / static_cast<float>(std::max(winH, 1));
    return Vector2{(x + 0.5f) * kx, static_cast<float>(outH) - (y + 0.5f) * ky};
  };
  auto queue = [](PointerInput::Type type, int id, Vector2 at) {
    EventSystem::Instance().QueuePointer({type, id, at});
  };
  auto key = [this](const SDL_Keysym& keysym, bool down) {
    const SDL_Keycode sym = keysym.sym;
    const bool alt = (keysym.mod & KMOD_ALT) != 0;
    const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    if (down && (sym == SDLK_F11 || (alt && enter))) ToggleFullScreen();
    if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) Keyboard::SetKeyDown(KeyCode::Escape, down);
    if (sym == SDLK_BACKSPACE) Keyboard::SetKeyDown(KeyCode::Backspace, down);
    // M alone: Ctrl+M and the like belong to the desktop.
    const bool chord = (keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0;
    if (sym == SDLK_m && !(down && chord)) Keyboard::SetKeyDown(KeyCode::M, down);
  };

  SDL_Event e;
  bool any = false;
  while (SDL_PollEvent(&e)) {
    any = true;
    switch (e.type) {
      case SDL_QUIT:
        Application::Quit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED) {
          mustPresent_ = true;  // what the window showed may be gone
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          mustPresent_ = true;
          UpdateScreenSize();
          SDL_GetWindowSize(window_, &winW, &winH);
          SDL_GetRendererOutputSize(renderer_, &outW, &outH);
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          Application::Quit();
        }
        break;
      // Touches also arrive as mouse events marked SDL_TOUCH_MOUSEID; they count once, as touches.
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          queue(e.type == SDL_MOUSEBUTTONDOWN ? PointerInput::Type::Down : PointerInput::Type::Up,
                0, toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
          queue(PointerInput::Type::Move, 0,
                toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        }
        break;
      case SDL_MOUSEWHEEL:
        // A wheel's notches, or a touchpad's finer steps, at the mouse: the platform's own
        // direction (a "natural" setting included), y up as a wheel turned away.
        if (e.wheel.which != SDL_TOUCH_MOUSEID) {
#if SDL_VERSION_ATLEAST(2, 26, 0)
          const int mouseX = e.wheel.mouseX, mouseY = e.wheel.mouseY;
#else
          int mouseX = 0, mouseY = 0;
          SDL_GetMouseState(&mouseX, &mouseY);
#endif
          PointerInput scroll{PointerInput::Type::Scroll, 0,
                              toScreen(static_cast<float>(mouseX), static_cast<float>(mouseY))};
          scroll.scrollDelta = {e.wheel.preciseX, e.wheel.preciseY};
          EventSystem::Instance().QueuePointer(scroll);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        Vector2 at = toScreen(e.tfinger.x * static_cast<float>(winW) - 0.5f,
                              e.tfinger.y * static_cast<float>(winH) - 0.5f);
        auto it = fingers_.find(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
          int id = 1;  // the lowest free pointer id, as phones number their touches
          while (std::any_of(fingers_.begin(), fingers_.end(),
                             [&](const auto& f) { return f.second == id; })) {
            ++id;
          }
          fingers_[e.tfinger.fingerId] = id;
          queue(PointerInput::Type::Down, id, at);
        } else if (it != fingers_.end()) {
          queue(e.type == SDL_FINGERUP ? PointerInput::Type::Up : PointerInput::Type::Move,
                it->second, at);
          if (e.type == SDL_FINGERUP) fingers_.erase(it);
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        key(e.key.keysym, e.type == SDL_KEYDOWN);
        break;
      default:
        break;
    }
  }
  return any;
}

Redraw::Seen Display::RenderFrame() {
  if (!renderer_) return Redraw::Seen::Nothing;
  if (!window_) {
    drawer_->Draw();
    SDL_RenderPresent(renderer_);
    return Redraw::Seen::Change;
  }
  // A frame in which nothing visible changed is neither put together nor drawn: the window keeps
  // the one it shows. The renderer's own comparison stays behind this as a second check. The
  // exact sizes of pictures shown at a stand-in size come in at whatever rate the loop draws.
  Redraw::Seen seen = Redraw::Look();
  if (seen == Redraw::Seen::Nothing && drawer_->WantsAnotherFrame()) seen = Redraw::Seen::Unread;
  const bool changed = seen != Redraw::Seen::Nothing;
  if (!changed && !mustPresent_) return seen;
  const bool drawn = mustPresent_ ? (drawer_->Draw(), true) : drawer_->DrawIfChanged();
  const std::vector<SDL_Rect>& areas = drawer_->ChangedAreas();
  if (drawn && software_ && !areas.empty()) {
    // The software renderer draws straight into the window's own picture: only the parts drawn
    // again need sending to the screen (a purse's digits, a coin), not the whole window.
    SDL_RenderFlush(renderer_);
    SDL_UpdateWindowSurfaceRects(window_, areas.data(), static_cast<int>(areas.size()));
  } else if (drawn) {
    SDL_RenderPresent(renderer_);
  }
  mustPresent_ = false;
  return seen;
}

bool Display::WaitForEvent(double seconds) {
  if (!window_) {
    SDL_Delay(static_cast<Uint32>(std::ceil(std::max(0.0, seconds) * 1000)));
    return false;
  }
#ifdef __EMSCRIPTEN__
  // The browser paces the page's frames and delivers input between them: blocking here would
  // freeze the page, so the wait is only a look at what came.
  (void)seconds;
  return SDL_PollEvent(nullptr) == 1;
#else
  const int ms = static_cast<int>(std::ceil(std::clamp(seconds, 0.0, 10.0) * 1000));
  return SDL_WaitEventTimeout(nullptr, ms) == 1;
#endif
}

bool Display::SaveScreenshot(const std::string& path, std::string& error) {
  if (!renderer_) {
    error = "no display to take a screenshot of";
    return false;
  }
  drawer_->Draw();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  // Read back and written a strip of rows at a time: no second copy of the whole frame.
  constexpr int kStripRows = 32;
  const int pitch = w * 3;
  std::vector<std::uint8_t> strip(static_cast<size_t>(pitch) * kStripRows);
  PngWriter png;
  if (!png.Open(path, w, h, error)) {
    error = "screenshot: " + error;
    return false;
  }
  for (int y = 0; y < h; y += kStripRows) {
    SDL_Rect rows{0, y, w, std::min(kStripRows, h - y)};
    if (SDL_RenderReadPixels(renderer_, &rows, SDL_PIXELFORMAT_RGB24, strip.data(), pitch) != 0) {
      error = std::string("screenshot: cannot read the frame: ") + SDL_GetError();
      return false;
    }
    if (!png.WriteRows(strip.data(), rows.h, static_cast<size_t>(pitch), error)) {
      error = "screenshot: " + error;
      return false;
    }
  }
  if (!png.Finish(error)) {
    error = "screenshot: " + error;
    return false;
  }
  return true;
}

}  // namespace engine
