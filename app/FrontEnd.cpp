#include "app/FrontEnd.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/Display.h"
#include "engine/render/Fonts.h"
#include "engine/render/RasterCache.h"
#include "engine/ui/Camera.h"

namespace FrontEnd {

namespace {
std::unique_ptr<engine::Display>& TheDisplay() {
  static std::unique_ptr<engine::Display> display;
  return display;
}
}  // namespace

namespace {
// Pictures rasterised in one run are kept for the next one, beside the player's records, and
// so are the font files fontconfig found.
void UseRasterCache() {
#ifdef __EMSCRIPTEN__
  // In the browser the data folder is the player's storage: the cache lives for the page only.
  auto folder = std::filesystem::temp_directory_path() / "raster-cache";
#else
  auto folder = engine::Application::PersistentDataPath() / "raster-cache";
#endif
  engine::RasterCache::SetFolder(folder);
  engine::Fonts::KeepFontChoicesIn(folder / "fonts.txt");
}
}  // namespace

namespace {
// The window's place of the last run, beside the player's records: "x y width height".
std::filesystem::path PlaceFile() {
  return engine::Application::PersistentDataPath() / "window.txt";
}

void SavePlace() {
  if (!TheDisplay() || !TheDisplay()->window()) return;
  const auto place = TheDisplay()->WindowPlace();
  if (!place) return;
  std::ofstream(PlaceFile()) << place->x << ' ' << place->y << ' ' << place->width << ' '
                             << place->height << '\n';
}

void RestorePlace() {
  std::ifstream in(PlaceFile());
  if (!in) return;
  engine::Display::Place place;
  if (!(in >> place.x >> place.y >> place.width >> place.height)) {
    engine::Log::Info("window: " + PlaceFile().string() +
                      " holds no place; the window fits the display");
    return;
  }
  if (!TheDisplay()->RestorePlace(place)) {
    engine::Log::Info("window: the last place is off the displays now; the window fits them");
  }
}
}  // namespace

bool OpenWindow(const std::string& title, int width, int height, bool remembered) {
  UseRasterCache();
  std::string error;
  TheDisplay() = engine::Display::OpenWindow(title, error, width, height);
  if (!TheDisplay()) {
    engine::Log::Warning("cannot open the window: " + error);
    return false;
  }
  if (remembered) RestorePlace();
  engine::Application::SetHeadless(false);
  return true;
}

bool OpenOffscreen(int width, int height) {
  UseRasterCache();
  std::string error;
  TheDisplay() = engine::Display::OpenOffscreen(width, height, error);
  if (!TheDisplay()) {
    engine::Log::Warning("cannot open an offscreen renderer: " + error);
    return false;
  }
  return true;
}

void CloseDisplay() {
  SavePlace();
  if (TheDisplay()) TheDisplay()->Close();
  TheDisplay().reset();
}

void Close() {
  CloseDisplay();
  engine::Audio::Shutdown();
}

bool PumpEvents() {
  const bool any = TheDisplay() && TheDisplay()->PumpEvents();
  engine::Audio::Update();
  return any;
}

engine::Redraw::Seen RenderAndPresent() {
  return TheDisplay() ? TheDisplay()->RenderFrame() : engine::Redraw::Seen::Nothing;
}

bool WaitForEvent(double seconds) {
  if (TheDisplay()) return TheDisplay()->WaitForEvent(seconds);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  return false;
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool Screenshot(const std::string& file) {
  if (!TheDisplay()) return false;
  std::string error;
  if (!TheDisplay()->SaveScreenshot(file, error)) {
    engine::Log::Warning("screenshot failed: " + error);
    return false;
  }
  return true;
}

void SetHeadlessAudio(bool headless) {
  engine::Audio::UseHeadless(headless);
}

engine::Vector2 WorldToScreen(engine::Vector3 world) {
  engine::Vector3 p = engine::Camera::WorldToScreen(engine::Camera::FirstEnabled(), world);
  return {p.x, p.y};
}

}  // namespace FrontEnd
