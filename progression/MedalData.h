#pragma once
// The medal table's queries and the eighteen medal rules. Other parts of the game call a rule at a
// fixed moment of play; a rule whose medal is not yet owned and whose condition holds records the
// medal for good and, except for medals 3 and 7, announces it.
#include "tables/MedalTableDataBase.h"

class MedalData : public MedalTableDataBase {
 public:
  using MedalTableDataBase::GetRecordByID;

  // A won battle's star count reaches 3.
  static void CheckMedal1(int starNum);
  // 30 enlisted tanks wait in the inventory, all tank IDs together.
  static void CheckMedal2();
  // The gold ever invested reaches 10,000,000 (recorded without announcing).
  static void CheckMedal3(int totalGold);
  // A level-10 tank was bought or enlisted.
  static void CheckMedal4(int tankID);
  // 45 stars over all levels.
  static void CheckMedal5();
  // The stored gold reaches 10,000,000.
  static void CheckMedal6();
  // The gold ever invested reaches 100,000,000 (recorded without announcing).
  static void CheckMedal7(int totalGold);
  // A level won in at most 120 seconds.
  static void CheckMedal8(int fastTime);
  // The stored gold reaches 100,000,000.
  static void CheckMedal9();
  // The last level was won.
  static void CheckMedal10(int levelID);
  // 90 stars over all levels.
  static void CheckMedal11();
  // 100 battles won.
  static void CheckMedal12();
  // 200 enlisted tanks wait in the inventory.
  static void CheckMedal13();
  // 20 level-10 tanks bought.
  static void CheckMedal14();
  // 300 battles won.
  static void CheckMedal15();
  // The stored gold reaches 1,000,000,000.
  static void CheckMedal16();
  // 50 level-10 tanks bought.
  static void CheckMedal17();
  // Every level has three stars.
  static void CheckMedal18();
};
