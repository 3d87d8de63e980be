/*
 * Opens through a hook, fills the formation slots from the store as it wakes, and then links slots
 * and inventory entries by tank ID while the player drags. Slots call back into it to count a
 * returned tank, and a delayed check hints at enlisting when there is nothing placed and nothing
 * to place. Waking sets SoundTool::isMuteMain; the back button clears it only when no level window
 * is underneath.
 */
#include "battle/BuZhengUI.h"

#include <algorithm>
#include <string>

#include "base/DDD.h"
#include "base/GameConst.h"
#include "base/RecordKey.h"
#include "battle/LevelUI.h"
#include "economy/TankUI.h"
#include "engine/core/BehaviourRegistry.h"
#include "frame/Hooks.h"
#include "frame/MusicManager.h"
#include "frame/NotifyUI.h"
#include "frame/RecordData.h"
#include "frame/SoundTool.h"
#include "localisation/GameL.h"

ENGINE_REGISTER(BuZhengUI);

namespace {
const bool registered = Hooks::Register(Hooks::Kind::OpenBuZheng, [] {
  if (auto* w = BuZhengUI::GetInstance()) w->ShowUI();
});

void PlayMusic(std::string_view name) {
  if (MusicManager* music = MusicManager::instance.get()) music->PlayBGM(name);
}
}  // namespace

// Matches the slot's own number, not its list position; null when no slot carries it, which a drop
// takes as no target.
BuZhengStage* BuZhengUI::GetStage(int index) const {
  for (const auto& stage : stageList) {
    if (stage && stage->stageIndex == index) return stage.get();
  }
  return nullptr;
}

BuZhengStage* BuZhengUI::GetEmptyStage() const {
  for (const auto& stage : stageList) {
    if (stage && stage->isEmpty()) return stage.get();
  }
  return nullptr;
}

OwnItem* BuZhengUI::ItemOf(int tankID) const {
  for (const auto& item : ownItemList) {
    if (item && item->tankID == tankID) return item.get();
  }
  return nullptr;
}

void BuZhengUI::AddTankNum(int tankID) {
  if (OwnItem* item = ItemOf(tankID)) item->AddNum();
}

void BuZhengUI::CostTankNum(int tankID) {
  if (OwnItem* item = ItemOf(tankID)) item->CostNum();
}

// Position 0 reads the record of slot 1, and so on up to the shorter of the list and the record
// count. AddTank writes the same ID back, so filling leaves the records with the values they had.
void BuZhengUI::SetStageInfo() {
  for (size_t p = 0; p < stageList.size() && p < RecordData::BuZhengStageCount; ++p) {
    const int stageID = static_cast<int>(p) + 1;
    const int stored = RecordData::GetBuZhengStageTank(stageID);
    if (stored <= 0 || !stageList[p]) continue;
    if (stored > GameConst::MaxTankLevel) {
      // No tank has this ID: the slot shows empty, and the record stays as it is.
      DDD::DEvent("kv BuZhengUI: record", RecordKey::BuZhengStage(stageID), "holds", stored,
                  "- not a tank ID, the slot stays empty");
      continue;
    }
    stageList[p]->AddTank(stored);
  }
}

void BuZhengUI::CheckFuYiTips() {
  const bool placed = std::any_of(stageList.begin(), stageList.end(),
                                  [](const auto& stage) { return stage && stage->tankID > 0; });
  // One placed tank is enough to stay quiet, so the inventory is looked at only for a bare
  // formation.
  if (placed) return;
  const bool waiting = std::any_of(ownItemList.begin(), ownItemList.end(),
                                   [](const auto& item) { return item && item->num > 0; });
  if (waiting) return;
  NotifyUI::Show(GameL::Text("T00012"), FuYiTipsSeconds);
}

void BuZhengUI::OnBtnAllInFight() {
  TankUI* board = TankUI::instance.get();
  if (!board) return;
  // The board asks its question first, so the window may be gone when the answer comes; the handle
  // tested in the callback covers that.
  engine::Handle<BuZhengUI> self = SelfAs<BuZhengUI>();
  board->AllInFight([self] {
    if (!self) return;
    for (const auto& item : self->ownItemList) {
      if (item) item->SetNum();
    }
  });
}

void BuZhengUI::OnBtnBackClick() {
  CloseInstance();
  // With the level window live, its swipes come back and its music plays, and the early return
  // leaves isMuteMain true; the main music starts only on the other path.
  if (LevelUI* levels = LevelUI::Live()) {
    levels->enableMouse = true;
    PlayMusic("FuBen");
    return;
  }
  SoundTool::isMuteMain = false;
  if (MusicManager* music = MusicManager::instance.get()) music->PlayMainBGM();
}

void BuZhengUI::Awake() {
  RegisterInstance();
  SetStageInfo();
  SoundTool::isMuteMain = true;
}

void BuZhengUI::Start() {
  Hooks::Run(Hooks::Kind::BuZhengGuide);
  PlayMusic("BuZheng");
  engine::Handle<BuZhengUI> self = SelfAs<BuZhengUI>();
  Invoke(
      [self] {
        if (self) self->CheckFuYiTips();
      },
      FuYiTipsDelay);
}

void BuZhengUI::Reflect(engine::Fields<BuZhengUI>& f) {
  f.RefList("ownItemList", &BuZhengUI::ownItemList)
      .RefList("stageList", &BuZhengUI::stageList)
      .Ref("dragRoot", &BuZhengUI::dragRoot)
      .Handler("OnBtnAllInFight", &BuZhengUI::OnBtnAllInFight)
      .Handler("OnBtnBackClick", &BuZhengUI::OnBtnBackClick);
}
