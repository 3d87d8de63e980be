#pragma once
#include <string>
#include <tuple>

#include "tables/TableField.h"

// One battle level: its reward and the enemy tanks of formation slots 1..9 (0 = empty slot).
struct LevelTable {
  int ID = 0;
  std::string Name;
  int Reward = 0;  // gold paid for every win
  std::string Desc;
  int Tank1 = 0;
  int Tank2 = 0;
  int Tank3 = 0;
  int Tank4 = 0;
  int Tank5 = 0;
  int Tank6 = 0;
  int Tank7 = 0;
  int Tank8 = 0;
  int Tank9 = 0;
  std::string BGM;  // the level's music, from the level music folder

  static constexpr auto Fields() {
    return std::tuple{
        TableField("ID", &LevelTable::ID),         TableField("Name", &LevelTable::Name),
        TableField("Reward", &LevelTable::Reward), TableField("Desc", &LevelTable::Desc),
        TableField("Tank1", &LevelTable::Tank1),   TableField("Tank2", &LevelTable::Tank2),
        TableField("Tank3", &LevelTable::Tank3),   TableField("Tank4", &LevelTable::Tank4),
        TableField("Tank5", &LevelTable::Tank5),   TableField("Tank6", &LevelTable::Tank6),
        TableField("Tank7", &LevelTable::Tank7),   TableField("Tank8", &LevelTable::Tank8),
        TableField("Tank9", &LevelTable::Tank9),   TableField("BGM", &LevelTable::BGM)};
  }
};
