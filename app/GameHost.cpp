#include "app/GameHost.h"

#include <fstream>
#include <iostream>

#include "app/FrontEnd.h"
#include "app/ScriptRunner.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Templates.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Fonts.h"
#include "engine/runtime/AnimationFrames.h"
#include "engine/runtime/FramePacer.h"
#include "engine/runtime/FrameTimes.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/WallClock.h"
#include "online/OssManager.h"

GameHost::~GameHost() {
  // The window goes first, so a player who closed it does not watch the rest being put away.
  FrontEnd::CloseDisplay();
  EndRun();
  FrontEnd::Close();
}

std::string GameHost::SceneToLoad() const {
  if (!options_.scene.empty()) return options_.scene;
  if (engine::Resources::Find("Prefabs/Main", {".json"})) return "Prefabs/Main";
  return "Prefabs/Sample/SampleScene";
}

bool GameHost::Configure(std::string& error) {
  engine::Application::SetHeadless(options_.headless);
  if (!options_.dataDir.empty()) engine::Application::SetPersistentDataPath(options_.dataDir);
  if (!options_.systemLanguage.empty()) {
    engine::Application::SetSystemLanguageOverride(options_.systemLanguage);
  }
  if (!options_.now.empty()) {
    auto t = engine::WallClock::Parse(options_.now);
    if (!t) {
      error = "--now expects \"YYYY-MM-DD HH:MM:SS\", got '" + options_.now + "'";
      return false;
    }
    engine::WallClock::Set(engine::WallClock::FromLocal(*t));
  } else if (options_.headless) {
    // Headless runs are reproducible: the wall clock moves with game time from the start.
    engine::WallClock::Set(engine::WallClock::Now());
  }
#ifdef __EMSCRIPTEN__
  // The browser's console has the log; a copy in the player's storage would only grow it.
  engine::Log::OpenFile((std::filesystem::temp_directory_path() / "tankmerge.log").string());
#else
  engine::Log::OpenFile((engine::Application::PersistentDataPath() / "tankmerge.log").string());
#endif
  engine::Log::Info("tankmerge " + engine::Application::Version() + " starting" +
                    (options_.headless ? " headless" : ""));
  engine::Log::Info("assets from " + engine::Resources::AssetsRoot().string());
  if (options_.seed) engine::Random::Seed(*options_.seed);
  std::string storageError;
  auto storage = OssConfig::Load(options_.storageConfig, engine::Application::PersistentDataPath(),
                                 storageError);
  if (!storage) {
    error = storageError;
    return false;
  }
  OssManager::Configure(std::move(*storage));
  FrontEnd::SetHeadlessAudio(options_.headless);
  // Texts sized to their content measure the same with or without a screenshot being taken.
  engine::Fonts::InstallTextMeasure();
  return true;
}

bool GameHost::BeginRun(std::string& error) {
  engine::KeyValueStore::Open(engine::Application::PersistentDataPath() / "records.db");
  engine::Application::ResetQuit();
  engine::Application::SetSceneRebuild(false);
  engine::Application::TakeSceneRebuildRequest();
  std::string scene = SceneToLoad();
  if (!engine::Templates::Instantiate(scene, nullptr)) {
    error = "cannot load the scene '" + scene + "' (see the log above)";
    return false;
  }
  return true;
}

void GameHost::EndRun() {
  engine::Runtime::Reset();
  engine::KeyValueStore::Close();
}

void GameHost::RebuildSceneIfAsked() {
  if (!engine::Application::TakeSceneRebuildRequest()) return;
  // The store stays open: the new scene reads the board, the purse and the timers back from it.
  engine::Application::SetSceneRebuild(true);
  engine::Runtime::Reset();
  const std::string scene = SceneToLoad();
  if (!engine::Templates::Instantiate(scene, nullptr)) {
    engine::Log::Warning("cannot rebuild the scene '" + scene + "' (see the log above)");
    engine::Application::Quit();
  }
}

bool GameHost::Restart(std::string& error) {
  EndRun();
  return BeginRun(error);
}

void GameHost::StepFrame() {
  engine::Runtime::Frame(kFrameSeconds);
  RebuildSceneIfAsked();
}

bool GameHost::QuitRequested() const {
  return engine::Application::QuitRequested();
}

bool GameHost::Screenshot(const std::string& file, std::string& error) {
  if (!windowOpen_ && !offscreenOpen_) {
    // Headless shots are drawn offscreen at the screen size, the same on every run.
    offscreenOpen_ = FrontEnd::OpenOffscreen(engine::Screen::Width(), engine::Screen::Height());
    if (!offscreenOpen_) {
      error = "shot: cannot open an offscreen renderer";
      return false;
    }
  }
  bool ok = FrontEnd::Screenshot(file);
  if (offscreenOpen_) {
    // A headless run keeps no full-size canvas and pictures between shots.
    FrontEnd::CloseDisplay();
    offscreenOpen_ = false;
  }
  if (!ok) {
    error = "shot: cannot write '" + file + "'";
    return false;
  }
  return true;
}

engine::Vector2 GameHost::ScreenPointOf(engine::GameObject& object) const {
  return FrontEnd::WorldToScreen(object.transform()->WorldCenter());
}

int GameHost::RunScript() {
  ScriptRunner runner(*this, std::cout);
  int code = 0;
  if (options_.script == "-") {
    code = runner.Run(std::cin, "stdin");
  } else {
    std::ifstream in(options_.script);
    if (!in) {
      std::cerr << "tankmerge: cannot read the script '" << options_.script << "'\n";
      return 2;
    }
    code = runner.Run(in, options_.script);
  }
  if (code != 0) std::cerr << "tankmerge: " << runner.error() << "\n";
  return code;
}

namespace {
// The window's side of the frame pacer: the real clock, the window's events and frames, and one
// game step each.
class WindowLoop final : public engine::FramePacer::Loop {
 public:
  explicit WindowLoop(GameHost& host) : host_(host) {}
  double Now() override { return FrontEnd::Now(); }
  bool Wait(double seconds) override { return FrontEnd::WaitForEvent(seconds); }
  bool PumpEvents() override { return FrontEnd::PumpEvents(); }
  bool Step() override {
    host_.StepFrame();
    return !host_.QuitRequested();
  }
  engine::Redraw::Seen Present() override { return FrontEnd::RenderAndPresent(); }
  // The store's checkpoint waits for the disk: it runs while the loop has nothing to do.
  void Idle() override {
    if (engine::KeyValueStore::WantsCheckpoint()) engine::KeyValueStore::Flush();
  }

 private:
  GameHost& host_;
};
}  // namespace

int GameHost::RunWindow() {
#ifdef __EMSCRIPTEN__
  // The browser calls the turns; the loop and its pacer live as long as the page.
  auto* pageLoop = new WindowLoop(*this);
  auto* pagePacer = new engine::FramePacer(*pageLoop, kFrameSeconds);
  engine::AnimationFrames::Run(*pagePacer, [this] { return !QuitRequested(); });
  return 0;
#else

  WindowLoop loop(*this);
  engine::FramePacer pacer(loop, kFrameSeconds);
  while (!QuitRequested()) {
    pacer.Turn();
    if (options_.exitAfterFirstFrame) break;
  }
  return 0;
#endif
}

int GameHost::Main() {
  std::string error;
  engine::Screen::SetSize(options_.screenWidth, options_.screenHeight);
  if (!Configure(error)) {
    std::cerr << "tankmerge: " << error << "\n";
    return 2;
  }
  if (!options_.headless) {
    // Without --screen the window fills as much of the display as the portrait game can.
    int w = options_.screenGiven ? options_.screenWidth : 0;
    int h = options_.screenGiven ? options_.screenHeight : 0;
    windowOpen_ = FrontEnd::OpenWindow("坦克合成", w, h, !options_.screenGiven);
    if (!windowOpen_) {
      std::cerr << "tankmerge: cannot open a window (try --headless)\n";
      return 2;
    }
  }
  if (!options_.frameTimes.empty()) engine::FrameTimes::Begin();
  if (!BeginRun(error)) {
    std::cerr << "tankmerge: " << error << "\n";
    return 2;
  }
  int code = 0;
  if (!options_.script.empty()) {
    code = RunScript();
  } else if (options_.headless) {
    StepFrame();
  } else {
    code = RunWindow();
  }
  if (!options_.frameTimes.empty() && !engine::FrameTimes::Save(options_.frameTimes, error)) {
    std::cerr << "tankmerge: " << error << "\n";
    if (code == 0) code = 2;
  }
  return code;
}
