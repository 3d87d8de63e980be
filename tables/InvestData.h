#pragma once
#include "tables/InvestTableDataBase.h"

// Queries of the investment table. A plan without a row reads rate 0 and 0 days.
class InvestData : public InvestTableDataBase {
 public:
  using InvestTableDataBase::GetRecordByID;

  static int GetRate(int id) { return GetRecordByID(id).Rate; }
  static int GetDays(int id) { return GetRecordByID(id).Days; }
};
