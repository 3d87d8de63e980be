#pragma once
#include <string>
#include <vector>

#include "tables/LevelTableDataBase.h"

// Queries of the level table. The order of the levels is the row order of the table.
class LevelData : public LevelTableDataBase {
 public:
  // Stands for "no next level".
  static constexpr int NoLevelID = 99999;

  static int GetReward(int id) { return RecordOrEmpty(id).Reward; }
  static std::string GetBGM(int id) { return RecordOrEmpty(id).BGM; }
  // Tank1..Tank9 of the level, slot 1 first; empty when the level has no row.
  static std::vector<int> GetTanks(int levelID);
  // The ID of the row after the level's row; NoLevelID after the last row or for a level
  // without a row.
  static int GetNextLevelID(int levelID);
  // The ID of the first row; 0 when the table is empty.
  static int GetFirstLevelID();
  static bool IsLastLevel(int levelID);
};
