#pragma once
// Runs the real tankmerge executable under a script, on a fresh data folder per test, and reads
// back its dumps (one JSON line each), its exit code and what it wrote to standard error.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"

namespace e2e {

struct PlayResult {
  int exitCode = -1;
  std::vector<nlohmann::json> dumps;  // one per dump line
  std::string errors;
};

class GamePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tankmerge-e2e-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // A run starts as a player who has seen the three first-time guides, so that they do not cover
  // the screen (and buy tanks) in plays about something else; a play of the guides clears this.
  bool guidesSeen = true;

  // Plays script with the given options (after the data folder and the clock), and environment
  // settings put before the command.
  PlayResult Run(const std::string& script, const std::string& options,
                 const std::string& env = "SDL_VIDEODRIVER=dummy",
                 const std::string& dataFolder = "data") {
    if (guidesSeen) MarkGuidesSeen(dir_ / dataFolder);
    std::filesystem::path scriptFile = dir_ / "script.txt";
    std::ofstream(scriptFile) << script;
    std::filesystem::path out = dir_ / "out.txt", err = dir_ / "err.txt";
    // The game as its first players meet it, unless the test says which language the device
    // speaks (a later --system-language wins).
    std::string cmd = env + " " + TANKMERGE_EXE +
                      std::string(" --system-language ChineseSimplified") +
                      std::string(" --data-dir '") + (dir_ / dataFolder).string() +
                      "' --now \"2027-01-05 10:00:00\" " + options + " --script '" +
                      scriptFile.string() + "' > '" + out.string() + "' 2> '" + err.string() + "'";
    int status = std::system(cmd.c_str());
    PlayResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) r.dumps.push_back(nlohmann::json::parse(line));
    }
    std::stringstream ss;
    ss << std::ifstream(err).rdbuf();
    r.errors = ss.str();
    return r;
  }

  // From the hub to the battle of a level on the first page: the level window, the planet, its
  // fly-in (waited for so many seconds).
  static std::string IntoLevel(int level, const std::string& flyIn = "2.2") {
    return "tap //HubBar/BtnFuBen\nwait 0.5\ntap //LevelItem" + std::to_string(level) +
           "/Icon\nwait " + flyIn + "\n";
  }

  // The first child of a dumped object with that name, or null.
  static const nlohmann::json* Child(const nlohmann::json& object, const std::string& name) {
    auto children = object.find("children");
    if (children == object.end() || !children->is_array()) return nullptr;
    for (const auto& c : *children) {
      if (c.value("name", "") == name) return &c;
    }
    return nullptr;
  }

  // The texts of the dumped events of one kind ("notice", "prompt", ...).
  static std::vector<std::string> Of(const nlohmann::json& events, const std::string& kind) {
    std::vector<std::string> texts;
    for (const auto& e : events) {
      if (e.value("kind", "") == kind) texts.push_back(e.value("text", ""));
    }
    return texts;
  }

  // The warning lines among dumped events.
  static std::vector<std::string> Warnings(const nlohmann::json& events) {
    std::vector<std::string> lines;
    for (const auto& e : events) {
      if (e.value("kind", "") == "log" && e.value("level", "") == "warning") {
        lines.push_back(e.value("text", ""));
      }
    }
    return lines;
  }

  std::filesystem::path dir_;

 private:
  static void MarkGuidesSeen(const std::filesystem::path& dataFolder) {
    std::filesystem::create_directories(dataFolder);
    ASSERT_TRUE(engine::KeyValueStore::Open(dataFolder / "records.db"));
    for (const char* key : {"NewbieFinishqMain", "NewbieFinishqBuZheng", "NewbieFinishqFight"}) {
      engine::KeyValueStore::SetInt(key, 1);
    }
    engine::KeyValueStore::Close();
  }
};

}  // namespace e2e
