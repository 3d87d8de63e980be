#pragma once
#include "tables/TankTableDataBase.h"

// Queries of the tank table. A tank ID without a row (0 is an empty slot) gives 0 and empty texts.
class TankData : public TankTableDataBase {
 public:
  using TankTableDataBase::GetRecordByID;

  static int GetPrice(int id) { return GetRecordByID(id).Price; }
  static int GetProduce(int id) { return GetRecordByID(id).Produce; }
  static int GetHP(int id) { return GetRecordByID(id).HP; }
  static int GetHit(int id) { return GetRecordByID(id).Hit; }
};
