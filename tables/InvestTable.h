#pragma once
#include <string>
#include <tuple>

#include "tables/TableField.h"

// One investment plan: gold locked for Days days returns Rate percent on top.
struct InvestTable {
  int ID = 0;
  std::string Name;
  std::string Desc;
  int Rate = 0;  // return in percent of the invested gold
  int Days = 0;  // length of the plan in whole days

  static constexpr auto Fields() {
    return std::tuple{TableField("ID", &InvestTable::ID), TableField("Name", &InvestTable::Name),
                      TableField("Desc", &InvestTable::Desc),
                      TableField("Rate", &InvestTable::Rate),
                      TableField("Days", &InvestTable::Days)};
  }
};
