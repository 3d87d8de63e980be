/*
 * Reads and writes player records as single store values, each under a key that RecordKey builds
 * from an ID. No copy is held here. Setters overwrite the stored value, except SetFuYiTank, which
 * adds to it.
 */
#include "frame/RecordData.h"

#include "base/RecordKey.h"
#include "base/SaturatingInt.h"
#include "widgets/CommonFunc.h"

int RecordData::GetStageTank(int stageID) {
  return CommonFunc::GetStoreInt(RecordKey::Stage(stageID));
}

void RecordData::SetStage(int stageID, int tankID) {
  CommonFunc::PutStoreInt(RecordKey::Stage(stageID), tankID);
}

int RecordData::GetBuZhengStageTank(int stageID) {
  return CommonFunc::GetStoreInt(RecordKey::BuZhengStage(stageID));
}

void RecordData::SetBuZhengStage(int stageID, int tankID) {
  CommonFunc::PutStoreInt(RecordKey::BuZhengStage(stageID), tankID);
}

bool RecordData::HasBuZheng() {
  // Slots count from 1, and the search stops at the first ID above 0.
  for (int stageID = 1; stageID <= BuZhengStageCount; ++stageID) {
    if (GetBuZhengStageTank(stageID) > 0) return true;
  }
  return false;
}

int RecordData::GetFuYiTank(int tankID) {
  return CommonFunc::GetStoreInt(RecordKey::FuYiTank(tankID));
}

void RecordData::SetFuYiTank(int tankID, int num) {
  // Reads, adds and writes back: a stored 3 with num -1 becomes 2.
  CommonFunc::PutStoreInt(RecordKey::FuYiTank(tankID),
                          SaturatingInt::Add(GetFuYiTank(tankID), num));
}

int RecordData::GetInvestGold(int investID) {
  return CommonFunc::GetStoreInt(RecordKey::InvestGold(investID));
}

// Replaces the amount. The plan's time has its own key, so starting or clearing a plan also takes
// a SetInvestTime call.
void RecordData::SetInvestGold(int investID, int num) {
  CommonFunc::PutStoreInt(RecordKey::InvestGold(investID), num);
}

std::string RecordData::GetInvestTime(int investID) {
  return CommonFunc::GetStoreStr(RecordKey::InvestStatus(investID));
}

RecordTime::Reading RecordData::ReadInvestTime(int investID) {
  return RecordTime::Read(RecordKey::InvestStatus(investID));
}

void RecordData::SetInvestTime(int investID, const std::string& timeInfo) {
  CommonFunc::PutStoreStr(RecordKey::InvestStatus(investID), timeInfo);
}
