#include "app/FrontEnd.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/Display.h"
#include "engine/render/Fonts.h"
#include "engine/render/RasterCache.h"
#include "engine/ui/Camera.h"

namespace FrontEnd {

namespace {
// Never destroyed by exit(): the driver closes the window, in order, or it stays open until the
// process is gone (a display that went away cannot take a close; the wait would never end).
std::unique_ptr<engine::Display>& TheDisplay() {
  static auto* display = new std::unique_ptr<engine::Display>();
  return *display;
}
}  // namespace

namespace {
// Pictures rasterised in one run are kept for the next one, in the cache folder, and so are the
// font files fontconfig found.
void UseRasterCache() {
#ifdef __EMSCRIPTEN__
  // In the browser the data folder is the player's storage: the cache lives for the page only.
  auto folder = std::filesystem::temp_directory_path() / "raster-cache";
#else
  auto folder = engine::Application::CachePath() / "raster-cache";
#endif
  engine::RasterCache::SetFolder(folder);
  engine::Fonts::KeepFontChoicesIn(folder / "fonts.txt");
}
}  // namespace

namespace {
// The window's place of the last run, in the state folder: "x y width height".
std::filesystem::path PlaceFile() {
  return engine::Application::StatePath() / "window.txt";
}

// Does nothing when there is no display, no window or no known place, so the file from an earlier
// run then stays as it was.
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
  // The chain fails if any of the four numbers is missing: "10 20 800" has no height, so the
  // window keeps the size it was opened with.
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

bool OpenWindow(const std::string& title, int width, int height, bool remembered,
                std::string& error) {
  UseRasterCache();
#ifndef __EMSCRIPTEN__
  // The sound device opens once the player sees the game (see FirstFrameShown); the browser's
  // opens in place, on the page's one thread.
  engine::Audio::HoldOpening(true);
#endif
  TheDisplay() = engine::Display::OpenWindow(title, error, width, height);
  if (!TheDisplay()) {
    engine::Log::Warning("cannot open the window: " + error);
    return false;
  }
  if (remembered) RestorePlace();
  engine::Application::SetHeadless(false);
  return true;
}

void SetTitle(const std::string& title) {
  if (TheDisplay()) TheDisplay()->SetTitle(title);
}

namespace {
void SetIcon() {
  if (!TheDisplay() || !TheDisplay()->window()) return;
  constexpr const char* kIcon = "Textures/Common/GameIcon";
  std::optional<std::string> svg = engine::Resources::LoadText(kIcon, {".svg"});
  std::string error;
  if (svg && !TheDisplay()->SetIcon(*svg, error)) {
    engine::Log::Warning("window: no icon from " + std::string(kIcon) + ": " + error);
  }
}
}  // namespace

void LetSoundOpen() {
  engine::Audio::HoldOpening(false);
}

void FirstFrameShown() {
  // The icon's picture library and the sound device are no part of the start; the music the
  // first frame asked for begins once the device is open. The icon goes first: the device's
  // opener loads the mixer and its codecs, and the two loads would wait for each other.
  SetIcon();
  LetSoundOpen();
}

std::string VideoDriver() {
  return engine::Display::VideoDriver();
}

void ShowError(const std::string& title, const std::string& message) {
  engine::Display::ShowError(title, message, TheDisplay().get());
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
  // The place has to be read while the window still exists. A second call finds a null pointer and
  // changes nothing, so Close may follow an earlier CloseDisplay.
  SavePlace();
  if (TheDisplay()) TheDisplay()->Close();
  TheDisplay().reset();
}

void Close() {
  CloseDisplay();
  StopSound();
}

void StopSound() {
  engine::Audio::Shutdown();
}

bool WindowIsSeen() {
  return TheDisplay() && TheDisplay()->window() && TheDisplay()->ShowsOnAScreen();
}

bool PumpEvents() {
  const bool any = TheDisplay() && TheDisplay()->PumpEvents();
  // Audio is updated without a display too, and its work does not count as an event.
  engine::Audio::Update();
  return any;
}

engine::Redraw::Seen RenderAndPresent() {
  return TheDisplay() ? TheDisplay()->RenderFrame() : engine::Redraw::Seen::Nothing;
}

bool WaitForEvent(double seconds) {
  if (TheDisplay()) return TheDisplay()->WaitForEvent(seconds);
  // With no display there is no event to wake up for, so the whole time is slept.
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
