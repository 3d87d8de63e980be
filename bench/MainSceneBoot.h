#pragma once
// The main scene started inside a benchmark's own process the way the headless game starts it,
// on a data folder of its own that is removed with it, and run until its start-up is over.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/assets/Templates.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/WallClock.h"

namespace bench {

class MainSceneBoot {
 public:
  // tanksOnBoard slots, from the first, hold tanks of levels 2 to 10 in turn, as the board of a
  // player some way into the game.
  explicit MainSceneBoot(int tanksOnBoard = 0) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tankmerge-bench-XXXXXX");
    if (!mkdtemp(pattern.data())) return;
    folder_ = pattern;
    engine::Log::SetQuiet(true);
    engine::Runtime::Reset();
    engine::Audio::UseHeadless(true);
    engine::Screen::SetSize(1080, 1920);
    engine::Application::SetPersistentDataPath(folder_);
    engine::WallClock::Set(engine::WallClock::FromLocal({2027, 1, 5, 10, 0, 0}));
    if (!engine::KeyValueStore::Open(folder_ / "records.db")) return;
    for (int slot = 1; slot <= tanksOnBoard; ++slot) {
      engine::KeyValueStore::SetInt("stage" + std::to_string(slot), slot % 9 + 1);
    }
    // A player with tanks on the board has been through the first-time guide.
    if (tanksOnBoard > 0) engine::KeyValueStore::SetInt("NewbieFinishqMain", 1);
    if (!engine::Templates::Instantiate("Prefabs/Main", nullptr)) return;
    for (int i = 0; i < 300; ++i) engine::Runtime::Frame(kFrameSeconds);
    ok_ = true;
  }
  ~MainSceneBoot() {
    engine::Runtime::Reset();
    engine::KeyValueStore::Close();
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  MainSceneBoot(const MainSceneBoot&) = delete;
  MainSceneBoot& operator=(const MainSceneBoot&) = delete;

  bool ok() const { return ok_; }

  static constexpr float kFrameSeconds = 1.0f / 60.0f;

 private:
  std::filesystem::path folder_;
  bool ok_ = false;
};

}  // namespace bench
