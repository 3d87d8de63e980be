/*
 * Answers questions about levels by scanning the cached rows, where position and not the size of
 * the ID decides what comes next.
 */
#include "tables/LevelData.h"

std::vector<int> LevelData::GetTanks(int levelID) {
  std::vector<int> tanks;
  for (const LevelTable& row : allList()) {
    if (row.ID != levelID) continue;
    for (int tank : {row.Tank1, row.Tank2, row.Tank3, row.Tank4, row.Tank5, row.Tank6, row.Tank7,
                     row.Tank8, row.Tank9}) {
      // Zeros are kept, so index i holds slot i + 1 and callers can read the formation by
      // position.
      tanks.push_back(tank);
    }
  }
  return tanks;
}

int LevelData::GetNextLevelID(int levelID) {
  const std::vector<LevelTable>& rows = allList();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].ID != levelID) continue;
    // With rows 1, 2, 5, level 2 gives 5 and level 5 gives NoLevelID.
    return i + 1 < rows.size() ? rows[i + 1].ID : NoLevelID;
  }
  return NoLevelID;
}

int LevelData::GetFirstLevelID() {
  const std::vector<LevelTable>& rows = allList();
  return rows.empty() ? 0 : rows.front().ID;
}

bool LevelData::IsLastLevel(int levelID) {
  const std::vector<LevelTable>& rows = allList();
  return !rows.empty() && rows.back().ID == levelID;
}
