#pragma once
// The game's fixture with nothing in the store (not even the first-time guides' marks) and small
// tank and level tables of our own, so the medal rules that walk the tables count known rows.
// The medal announcements among the logged lines are what the rules told the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "tables/LevelTableManager.h"
#include "tables/TankTableManager.h"
#include "tests/support/GameFixture.h"

namespace tankmerge::test {

class RecordStoreTest : public GameFixture {
 protected:
  // The tables the medal rules walk: tanks 1..10 and levels 1..30.
  static constexpr int TankCount = 10;
  static constexpr int LevelCount = 30;

  void SetUp() override {
    GameFixture::SetUp();
    ForgetGuides();
    TankTableManager tanks;
    for (int id = 1; id <= TankCount; ++id) {
      tanks.dataArray.push_back({id, "tank" + std::to_string(id), id, id, id, id, ""});
    }
    WriteTable("JT", tanks);
    LevelTableManager levels;
    for (int id = 1; id <= LevelCount; ++id) {
      LevelTable row;
      row.ID = id;
      row.Name = "level" + std::to_string(id);
      levels.dataArray.push_back(row);
    }
    WriteTable("JT", levels);
    UseOwnAssets();
  }

  // Empties the store between the cases of one test.
  void ClearStore() {
    engine::KeyValueStore::DeleteAll();
    logLines.clear();
  }

  // The medals announced since the last call, in order.
  std::vector<int> Announced() {
    std::vector<int> medals;
    const std::string mark = "kv MedalReachUI.ShowUI ";
    for (const auto& line : logLines) {
      if (line.text.rfind(mark, 0) == 0) medals.push_back(std::stoi(line.text.substr(mark.size())));
    }
    logLines.clear();
    return medals;
  }
};

}  // namespace tankmerge::test
