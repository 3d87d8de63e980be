#pragma once
// The player records kept per merge-board slot, per formation slot, per tank and per investment
// plan. Like GameData, every getter reads the store and every setter writes it at once.
#include <string>

#include "frame/RecordTime.h"

class RecordData {
 public:
  // The formation has slots 1..9.
  static constexpr int BuZhengStageCount = 9;

  // The tank ID in merge-board slot `stageID` (from 1); 0 for an empty slot.
  static int GetStageTank(int stageID);
  static void SetStage(int stageID, int tankID);

  // The same for formation slot `stageID`.
  static int GetBuZhengStageTank(int stageID);
  static void SetBuZhengStage(int stageID, int tankID);
  // True when any formation slot holds a tank.
  static bool HasBuZheng();

  // Enlisted tanks of this ID waiting in the inventory.
  static int GetFuYiTank(int tankID);
  // Adds `num` to that count (-1 takes one out). It is not held at 0.
  static void SetFuYiTank(int tankID, int num);

  // Gold invested in a plan; 0 when the plan is idle.
  static int GetInvestGold(int investID);
  static void SetInvestGold(int investID, int num);

  // The date-time text of the moment the plan was invested in; empty when the plan is idle.
  static std::string GetInvestTime(int investID);
  // The same, parsed; a text that is not a date-time comes back as a failure for the caller.
  static RecordTime::Reading ReadInvestTime(int investID);
  // Stores the caller's text: RecordTime::NowText() when investing, empty when paid out.
  static void SetInvestTime(int investID, const std::string& timeInfo);
};
