#include "progression/MedalData.h"

#include "base/DDD.h"
#include "base/GameConst.h"
#include "base/SaturatingInt.h"
#include "frame/GameData.h"
#include "frame/RecordData.h"
#include "progression/MedalReachUI.h"
#include "tables/LevelData.h"
#include "tables/TankData.h"

namespace {

// Tells the player about a new medal: the open popup takes it over, or a new one opens.
void AnnounceMedal(int medalID) {
  DDD::DD("kv MedalReachUI.ShowUI", medalID);
  if (MedalReachUI* popup = MedalReachUI::GetInstance()) popup->ShowUI(medalID);
}

// The common shape of every rule: an owned medal stays as it is; otherwise a condition that
// holds records the medal and, when asked to, announces it.
template <class Condition>
void Check(int medalID, Condition condition, bool announce = true) {
  if (GameData::GetMedalFinish(medalID)) return;
  if (!condition()) return;
  GameData::SetMedalFinish(medalID);
  if (announce) AnnounceMedal(medalID);
}

// Enlisted tanks waiting in the inventory, over every row of the tank table.
int EnlistedTanks() {
  int sum = 0;
  for (const TankTable& row : TankData::allList()) {
    sum = SaturatingInt::Add(sum, RecordData::GetFuYiTank(row.ID));
  }
  return sum;
}

// Best stars over every row of the level table.
int LevelStars() {
  int sum = 0;
  for (const LevelTable& row : LevelData::allList()) {
    sum = SaturatingInt::Add(sum, GameData::GetLevelStar(row.ID));
  }
  return sum;
}

}  // namespace

void MedalData::CheckMedal1(int starNum) {
  Check(1, [&] { return starNum >= 3; });
}

void MedalData::CheckMedal2() {
  Check(2, [] { return EnlistedTanks() >= 30; });
}

void MedalData::CheckMedal3(int totalGold) {
  Check(
      3, [&] { return totalGold >= 10000000; }, /*announce=*/false);
}

void MedalData::CheckMedal4(int tankID) {
  Check(4, [&] { return tankID == GameConst::MaxTankLevel; });
}

void MedalData::CheckMedal5() {
  Check(5, [] { return LevelStars() >= 45; });
}

void MedalData::CheckMedal6() {
  Check(6, [] { return GameData::GetTotalGold() >= 10000000; });
}

void MedalData::CheckMedal7(int totalGold) {
  Check(
      7, [&] { return totalGold >= 100000000; }, /*announce=*/false);
}

void MedalData::CheckMedal8(int fastTime) {
  Check(8, [&] { return fastTime <= 120; });
}

void MedalData::CheckMedal9() {
  Check(9, [] { return GameData::GetTotalGold() >= 100000000; });
}

void MedalData::CheckMedal10(int levelID) {
  Check(10, [&] { return LevelData::IsLastLevel(levelID); });
}

void MedalData::CheckMedal11() {
  Check(11, [] { return LevelStars() >= 90; });
}

void MedalData::CheckMedal12() {
  Check(12, [] { return GameData::GetLevelWinCount() >= 100; });
}

void MedalData::CheckMedal13() {
  Check(13, [] { return EnlistedTanks() >= 200; });
}

void MedalData::CheckMedal14() {
  Check(14, [] { return GameData::GetTopTankCount() >= 20; });
}

void MedalData::CheckMedal15() {
  Check(15, [] { return GameData::GetLevelWinCount() >= 300; });
}

void MedalData::CheckMedal16() {
  Check(16, [] { return GameData::GetTotalGold() >= 1000000000; });
}

void MedalData::CheckMedal17() {
  Check(17, [] { return GameData::GetTopTankCount() >= 50; });
}

void MedalData::CheckMedal18() {
  Check(18, [] {
    for (const LevelTable& row : LevelData::allList()) {
      if (GameData::GetLevelStar(row.ID) <= 2) return false;
    }
    return true;
  });
}
