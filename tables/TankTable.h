#pragma once
#include <string>
#include <tuple>

#include "tables/TableField.h"

// One tank level: its identifier is also its level, 1..10.
struct TankTable {
  int ID = 0;
  std::string Name;
  int Produce = 0;  // gold per production beat of a board slot holding this tank
  int HP = 0;       // hit points in battle
  int Hit = 0;      // damage of one shot in battle
  int Price = 0;    // shop price in gold
  std::string Desc;

  static constexpr auto Fields() {
    return std::tuple{
        TableField("ID", &TankTable::ID),           TableField("Name", &TankTable::Name),
        TableField("Produce", &TankTable::Produce), TableField("HP", &TankTable::HP),
        TableField("Hit", &TankTable::Hit),         TableField("Price", &TankTable::Price),
        TableField("Desc", &TankTable::Desc)};
  }
};
