#pragma once
#include "tables/InvestTable.h"
#include "tables/TableAsset.h"

// The invest table asset: built from InvestTable.xlsx, saved as InvestTableManager.asset.
class InvestTableManager : public TableAsset<InvestTable> {
 public:
  InvestTableManager() : TableAsset("InvestTable", "InvestTableManager") {}
};
