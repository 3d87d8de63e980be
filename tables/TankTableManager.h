#pragma once
#include "tables/TableAsset.h"
#include "tables/TankTable.h"

// The tank table asset: built from TankTable.xlsx, saved as TankTableManager.asset.
class TankTableManager : public TableAsset<TankTable> {
 public:
  TankTableManager() : TableAsset("TankTable", "TankTableManager") {}
};
