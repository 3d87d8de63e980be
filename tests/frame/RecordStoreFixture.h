#pragma once
// A fresh record store for each test: a store file in a temporary folder, the wall clock set to
// 2027-01-05 10:00:00 local time, and small tank and level tables of our own, so the medal rules
// that walk the tables count known rows. Log lines are captured; the medal announcements among
// them are what the rules told the player.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/LocalizeType.h"
#include "engine/assets/Resources.h"
#include "engine/platform/Journal.h"
#include "engine/platform/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/WallClock.h"
#include "progression/MedalData.h"
#include "tables/LevelData.h"
#include "tables/LevelTableManager.h"
#include "tables/TankData.h"
#include "tables/TankTableManager.h"
#include "tests/engine/platform/TestFolder.h"

namespace tankmerge::test {

class RecordStoreTest : public ::testing::Test {
 protected:
  // The tables the medal rules walk: tanks 1..10 and levels 1..30.
  static constexpr int TankCount = 10;
  static constexpr int LevelCount = 30;

  void SetUp() override {
    ASSERT_FALSE(folder.Path().empty());
    engine::Log::SetQuiet(true);
    engine::Log::SetListener([this](engine::LogLevel level, std::string_view line) {
      lines.push_back({level, std::string(line)});
    });
    savedAssetsRoot = engine::Resources::AssetsRoot();
    savedLanguage = LocalizeType::languageType;
    WriteTables();
    engine::KeyValueStore::Close();
    ASSERT_TRUE(engine::KeyValueStore::Open(StoreFile()));
    engine::WallClock::Set(engine::WallClock::FromLocal({2027, 1, 5, 10, 0, 0}));
  }

  void TearDown() override {
    engine::KeyValueStore::Close();
    engine::WallClock::UseSystemClock();
    engine::Resources::SetAssetsRoot(savedAssetsRoot);
    LocalizeType::languageType = savedLanguage;
    ClearTables();
    engine::Log::SetListener({});
    engine::Log::SetQuiet(false);
    engine::Journal::Clear();
  }

  std::filesystem::path StoreFile() const { return folder.Path() / "data" / "store.db"; }

  // Closes the store and opens it again from its file, as a new run would.
  void Reopen() {
    engine::KeyValueStore::Close();
    ASSERT_TRUE(engine::KeyValueStore::Open(StoreFile()));
  }

  // Empties the store between the cases of one test.
  void ClearStore() {
    engine::KeyValueStore::DeleteAll();
    lines.clear();
  }

  // The medals announced since the last call, in order.
  std::vector<int> Announced() {
    std::vector<int> medals;
    const std::string mark = "kv MedalReachUI.ShowUI ";
    for (const auto& line : lines) {
      if (line.text.rfind(mark, 0) == 0) medals.push_back(std::stoi(line.text.substr(mark.size())));
    }
    lines.clear();
    return medals;
  }

  struct Line {
    engine::LogLevel level;
    std::string text;
  };
  std::vector<Line> lines;

 private:
  void WriteTables() {
    std::filesystem::path folderJT = folder.Path() / "Assets" / "Resources" / "DataAssets" / "JT";
    std::filesystem::create_directories(folderJT);
    TankTableManager tanks;
    for (int id = 1; id <= TankCount; ++id) {
      tanks.dataArray.push_back({id, "tank" + std::to_string(id), id, id, id, id, ""});
    }
    std::ofstream(folderJT / "TankTableManager.asset") << tanks.ToText();
    LevelTableManager levels;
    for (int id = 1; id <= LevelCount; ++id) {
      LevelTable row;
      row.ID = id;
      row.Name = "level" + std::to_string(id);
      levels.dataArray.push_back(row);
    }
    std::ofstream(folderJT / "LevelTableManager.asset") << levels.ToText();
    engine::Resources::SetAssetsRoot(folder.Path() / "Assets");
    LocalizeType::languageType = LanguageType::Simplified;
    ClearTables();
  }

  static void ClearTables() {
    TankData::ClearCache();
    LevelData::ClearCache();
    MedalData::ClearCache();
  }

  engine::test::TestFolder folder;
  std::filesystem::path savedAssetsRoot;
  LanguageType savedLanguage = LanguageType::Simplified;
};

}  // namespace tankmerge::test
