#include "app/GameHost.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/FrontEnd.h"
#include "app/ScriptRunner.h"
#include "base/SaveCode.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Templates.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Signals.h"
#include "engine/render/Fonts.h"
#include "engine/runtime/AnimationFrames.h"
#include "engine/runtime/FramePacer.h"
#include "engine/runtime/FrameTimes.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/WallClock.h"
#include "frame/GameData.h"
#include "online/OssManager.h"

GameHost::~GameHost() {
  // The window goes first, so a player who closed it does not watch the rest being put away.
  FrontEnd::CloseDisplay();
  EndRun();
  FrontEnd::Close();
  engine::Application::SetBeforeLeaving(nullptr);
}

// The order of choice is the scene option, then Prefabs/Main if that asset exists, then the sample
// scene. BeginRun and RebuildSceneIfAsked both ask here, so a rebuild follows the same rule as the
// first load.
std::string GameHost::SceneToLoad() const {
  if (!options_.scene.empty()) return options_.scene;
  if (engine::Resources::Find("Prefabs/Main", {".json"})) return "Prefabs/Main";
  return "Prefabs/Sample/SampleScene";
}

bool GameHost::Configure(std::string& error) {
  // A player's terminal shows what went wrong; the log file keeps everything.
  engine::Log::SetTerminalLevel(options_.verbose ? engine::LogLevel::Info
                                                 : engine::LogLevel::Warning);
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
  engine::Log::OpenFile((engine::Application::StatePath() / "tankmerge.log").string());
#endif
  engine::Log::Info("tankmerge " + engine::Application::Version() + " starting" +
                    (options_.headless ? " headless" : ""));
  engine::Log::Info("assets from " + engine::Resources::AssetsRoot().string());
  std::error_code missing;
  if (!std::filesystem::is_directory(engine::Resources::ResourcesRoot(), missing)) {
    error = "the game's pictures and sounds are not in " +
            engine::Resources::ResourcesRoot().string() + AssetsHint();
    return false;
  }
  if (options_.seed) engine::Random::Seed(*options_.seed);
  std::string storageError;
  // The player's storage settings live with the other settings; the data folder, where they
  // were kept before, stays a fallback.
  const std::filesystem::path settings = engine::Application::ConfigPath();
  std::error_code noFile;
  const bool inSettings = std::filesystem::is_regular_file(settings / "storage.conf", noFile);
  auto storage = OssConfig::Load(options_.storageConfig,
                                 inSettings ? settings : engine::Application::PersistentDataPath(),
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
    error = "cannot load the scene '" + scene + "' from " +
            engine::Resources::ResourcesRoot().string() + " (the log says why)" + AssetsHint();
    return false;
  }
  FrontEnd::SetTitle(WindowTitle());
  return true;
}

std::string GameHost::AssetsHint() {
  return "; TANKMERGE_ASSETS names the folder that holds the game's Resources folder";
}

std::string GameHost::WindowTitle() {
  // The name the desktop entry gives the game, in the language the game speaks.
  return GameData::GetLocalLanguage() == LanguageType::English ? "Tank Merge" : "坦克合成";
}

int GameHost::StartFailed(const std::string& message) const {
  std::cerr << "tankmerge: " << message << "\n";
  engine::Log::Info("start failed: " + message);
  // A player who started the game from a menu sees no terminal. Scripted and measuring runs are
  // read by programs, and a box would wait for a person.
  const bool personWatches =
      !options_.headless && options_.script.empty() && !options_.exitAfterFirstFrame;
  if (personWatches) {
    // One clause a line: the box does not wrap.
    std::string lines = message;
    for (size_t at; (at = lines.find("; ")) != std::string::npos;) lines.replace(at, 2, ".\n");
    FrontEnd::ShowError(WindowTitle(), lines);
  }
  return 2;
}

void GameHost::EndRun() {
  // The runtime is reset while the store is still open, so whatever the reset sets off can still
  // reach the records.
  engine::Runtime::Reset();
  engine::KeyValueStore::Close();
}

void GameHost::RebuildSceneIfAsked() {
  std::function<void()> beforeBuild;
  if (!engine::Application::TakeSceneRebuildRequest(&beforeBuild)) return;
  // The store stays open: the new scene reads the board, the purse and the timers back from it.
  engine::Application::SetSceneRebuild(true);
  engine::Runtime::Reset();
  if (beforeBuild) beforeBuild();
  const std::string scene = SceneToLoad();
  if (!engine::Templates::Instantiate(scene, nullptr)) {
    engine::Log::Warning("cannot rebuild the scene '" + scene + "' (see the log above)");
    engine::Application::Quit();
  }
  FrontEnd::SetTitle(WindowTitle());  // a rebuild follows a change of language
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

// With a window open the picture comes from that window. Otherwise an offscreen display is opened
// for this one shot and closed again, so offscreenOpen_ is false whenever this returns.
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
  // A script's frames are not shown until it hands the window over: its sounds need not wait.
  if (windowOpen_) FrontEnd::LetSoundOpen();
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
  bool shown = false;
  while (!QuitRequested()) {
    pacer.Turn();
    if (options_.exitAfterFirstFrame) break;
    if (!shown) FrontEnd::FirstFrameShown();
    shown = true;
  }
  return 0;
#endif
}

bool GameHost::Play(std::string& error) {
  if (!windowOpen_) {
    error = "play: there is no window to play in (a run without --headless has one)";
    return false;
  }
  engine::Log::Info("script: the window is the player's now");
  RunWindow();
  return true;
}

int GameHost::Main() {
  std::string error;
  engine::Screen::SetSize(options_.screenWidth, options_.screenHeight);
  if (!Configure(error)) return StartFailed(error);
  if (!options_.exportRecords.empty() || !options_.importRecords.empty()) return MoveRecords();
  if (!options_.headless) {
    // Without --screen the window fills as much of the display as the portrait game can.
    int w = options_.screenGiven ? options_.screenWidth : 0;
    int h = options_.screenGiven ? options_.screenHeight : 0;
    windowOpen_ = FrontEnd::OpenWindow(WindowTitle(), w, h, !options_.screenGiven, error);
    if (!windowOpen_) {
      return StartFailed("cannot open a window (" + error + "); --headless plays without one");
    }
    // A window nobody can see is no game: SDL falls back to such a driver without a display.
    const char* hidden = std::getenv("TANKMERGE_HIDDEN_WINDOW");
    if (!FrontEnd::WindowIsSeen() && !(hidden && std::string(hidden) == "1")) {
      const std::string driver = FrontEnd::VideoDriver();
      FrontEnd::CloseDisplay();
      windowOpen_ = false;
      return StartFailed("no display to show the window on (SDL fell back to its '" + driver +
                         "' video driver: is DISPLAY or WAYLAND_DISPLAY set?); scripted and test "
                         "runs take --headless");
    }
  }
  // A quit signal during the start ends it here; the window loop looks at every turn.
  if (QuitRequested()) return ExitCodeOfQuit();
  if (!options_.frameTimes.empty()) engine::FrameTimes::Begin();
  if (!BeginRun(error)) return StartFailed(error);
  // From here on a run that must end at once (its display gone) keeps what the player did.
  engine::Application::SetBeforeLeaving([] {
    FrontEnd::StopSound();
    engine::KeyValueStore::Close();
  });
  if (QuitRequested()) return ExitCodeOfQuit();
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
  return code == 0 ? ExitCodeOfQuit() : code;
}

namespace {
std::string Described(const SaveCode::Summary& s) {
  return std::to_string(s.records) + " records (gold " + std::to_string(s.gold) +
         ", highest level " + std::to_string(s.highestLevel) + ", levels won " +
         std::to_string(s.levelsWon) + ")";
}
}  // namespace

int GameHost::MoveRecords() {
  // A store that can only be read (or is another run's) still gives its records to an export.
  const bool writable =
      engine::KeyValueStore::Open(engine::Application::PersistentDataPath() / "records.db");
  int code = 0;
  if (!options_.exportRecords.empty()) {
    const SaveCode::Records records = engine::KeyValueStore::All();
    const std::string text = SaveCode::Write(records) + "\n";
    if (options_.exportRecords == "-") {
      std::cout << text << std::flush;
    } else if (!(std::ofstream(options_.exportRecords, std::ios::trunc) << text)) {
      std::cerr << "tankmerge: cannot write '" << options_.exportRecords << "'\n";
      code = 2;
    }
    if (code == 0) {
      std::cerr << "tankmerge: " << Described(SaveCode::Summarize(records)) << " written to "
                << options_.exportRecords << "\n";
    }
  } else {
    std::stringstream in;
    if (options_.importRecords == "-") {
      in << std::cin.rdbuf();
    } else {
      std::ifstream file(options_.importRecords);
      if (file) in << file.rdbuf();
      if (!file) {
        std::cerr << "tankmerge: cannot read '" << options_.importRecords << "'\n";
        engine::KeyValueStore::Close();
        return 2;
      }
    }
    SaveCode::Records records;
    std::string error;
    if (!SaveCode::Read(in.str(), records, error)) {
      std::cerr << "tankmerge: " << options_.importRecords << ": " << error
                << "; the records are unchanged\n";
      code = 2;
    } else if (!writable) {
      std::cerr << "tankmerge: the records cannot be replaced now ("
                << engine::KeyValueStore::SaveProblem() << "); they are unchanged\n";
      code = 2;
    } else {
      // What the player had stays beside the records, so even this can be undone.
      std::filesystem::path kept;
      std::string keepError;
      if (!SaveCode::KeepStore("records-before-import", kept, keepError)) {
        std::cerr << "tankmerge: cannot keep the records before the import (" << keepError
                  << "); they are unchanged\n";
        code = 2;
      } else {
        SaveCode::ReplaceStore(records);
        std::cerr << "tankmerge: " << Described(SaveCode::Summarize(records)) << " loaded from "
                  << options_.importRecords << "; the records before are in " << kept.string()
                  << "\n";
      }
    }
  }
  engine::KeyValueStore::Close();
  return code;
}

int GameHost::ExitCodeOfQuit() {
  // The shell's convention for a run a signal ended, though it ended in order.
  const int signal = engine::Signals::Received();
  return signal != 0 ? 128 + signal : 0;
}
