#pragma once
#include "tables/MedalTableDataBase.h"

// Queries of the medal table.
class MedalData : public MedalTableDataBase {
 public:
  using MedalTableDataBase::GetRecordByID;
};
