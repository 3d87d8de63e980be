#pragma once
#include "tables/LevelTable.h"
#include "tables/TableAsset.h"

// The level table asset: built from LevelTable.xlsx, saved as LevelTableManager.asset.
class LevelTableManager : public TableAsset<LevelTable> {
 public:
  LevelTableManager() : TableAsset("LevelTable", "LevelTableManager") {}
};
