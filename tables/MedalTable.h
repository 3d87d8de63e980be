#pragma once
#include <string>
#include <tuple>

#include "tables/TableField.h"

// One medal, 1..18; the identifier is also the number of its icon.
struct MedalTable {
  int ID = 0;
  std::string Name;
  std::string Desc;

  static constexpr auto Fields() {
    return std::tuple{TableField("ID", &MedalTable::ID), TableField("Name", &MedalTable::Name),
                      TableField("Desc", &MedalTable::Desc)};
  }
};
