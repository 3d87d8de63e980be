#pragma once
#include "tables/MedalTable.h"
#include "tables/TableAsset.h"

// The medal table asset: built from MedalTable.xlsx, saved as MedalTableManager.asset.
class MedalTableManager : public TableAsset<MedalTable> {
 public:
  MedalTableManager() : TableAsset("MedalTable", "MedalTableManager") {}
};
