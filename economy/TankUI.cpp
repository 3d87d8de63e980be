/*
 * Keeps the board as a list of slots and acts on them together: it rebuilds them from their
 * records, makes them produce on a repeating beat, enlists them in one go and answers which slot
 * is empty, occupied or carries a given number. Awake publishes the instance, fills the slots and
 * then starts the beat. The tanks themselves are changed through the slots' own methods, which
 * also write the records.
 */
#include "economy/TankUI.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/DDD.h"
#include "base/GameConst.h"
#include "base/RecordKey.h"
#include "economy/UnlockMoment.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/store/StoreTransaction.h"
#include "engine/tween/Tween.h"
#include "frame/Hooks.h"
#include "frame/InfoUI.h"
#include "frame/NotifyUI.h"
#include "frame/PromptUI.h"
#include "frame/RecordData.h"
#include "frame/SoundTool.h"
#include "localisation/GameL.h"
#include "tables/TankData.h"

ENGINE_REGISTER(TankUI);

namespace {
// The hub ignores its taps while a board tank is dragged.
const bool kHubAsksTheBoard = (
    InfoUI::isBoardDragging =
        [] {
          // Until Awake has set the instance there is no board, which counts as no drag.
          TankUI* board = TankUI::instance.get();
          return board && board->isDrag;
        },
    true);
}  // namespace

// Null means the board is full; the shop then shows a notice and sells nothing.
TankStage* TankUI::GetEmptyStage() const {
  for (const auto& stage : stageList) {
    if (stage && stage->tankID <= 0) return stage.get();
  }
  return nullptr;
}

TankStage* TankUI::GetStage(int index) const {
  for (const auto& stage : stageList) {
    // Compares the slot's own number, not its place in the list.
    if (stage && stage->stageIndex == index) return stage.get();
  }
  return nullptr;
}

bool TankUI::HasTank() const {
  return std::any_of(stageList.begin(), stageList.end(),
                     [](const auto& stage) { return stage && !stage->isEmpty(); });
}

void TankUI::AllInFight(CallBackEvent callBack) {
  if (!HasTank()) {
    NotifyUI::Show(GameL::Text("T00007"), 1);
    return;
  }
  engine::Handle<TankUI> self = SelfAs<TankUI>();
  PromptUI::Show(GameL::Text("T00008"),
                 [self, callBack] {
                   // The answer comes later, when the board may be gone. The slots are read now,
                   // so the tanks enlisted are those standing here at the confirmation.
                   if (!self) return;
                   engine::StoreTransaction enlistAll;
                   for (const auto& stage : self->stageList) {
                     if (stage && !stage->isEmpty()) stage->FuYiTank(stage->tankID);
                   }
                   callBack.Invoke();
                   SoundTool::Play("drag");
                 },
                 {});
}

void TankUI::OnBtnConvertClick() {
  // The enlist button takes drags; a tap on it is told so.
  SoundTool::PlayClick();
  NotifyUI::Show(GameL::Text("T00029"), 1);
}

void TankUI::OnBtnAllInFight() {
  AllInFight({});
}

void TankUI::ShowDragFightFinish() {
  engine::Handle<engine::Transform> banner = dragFightFinish;
  if (!banner) return;
  banner->gameObject()->SetActive(true);
  engine::Tween::LocalMoveY(banner, DragFightFinishTopY, 0.5f).OnComplete([banner] {
    // The banner may have been destroyed during the half second of its rise.
    if (!banner) return;
    banner->gameObject()->SetActive(false);
    banner->localPosition = DragFightFinishRest;
  });
}

int TankUI::GetMaxTankProduceGold() const {
  int lastTank = 0;
  for (const auto& stage : stageList) {
    // The last occupied slot counts, not the highest level: a 7 followed by a 3 pays by the 3.
    if (stage && !stage->isEmpty()) lastTank = stage->tankID;
  }
  if (lastTank <= 0) return GameConst::AdbGold;
  // Multiplied in 64 bits, so a large product is cut to the int maximum below instead of
  // overflowing.
  std::int64_t gold = std::int64_t{GameConst::AdbGoldRate} * TankData::GetProduce(lastTank);
  return static_cast<int>(
      std::clamp<std::int64_t>(gold, GameConst::AdbGold, std::numeric_limits<int>::max()));
}

void TankUI::SetStageInfo() {
  // The board's start writes each slot's record again: one commit, not twelve.
  engine::StoreTransaction start;
  for (size_t p = 0; p < stageList.size(); ++p) {
    // Records are read by list position, the first slot from record 1, while AddTank writes under
    // the slot's stageIndex. The list must therefore follow the slot numbers, or tanks would be
    // stored under other records than they came from.
    const int stageID = static_cast<int>(p) + 1;
    const int stored = RecordData::GetStageTank(stageID);
    if (stored <= 0 || !stageList[p]) continue;
    if (stored > GameConst::MaxTankLevel) {
      // No tank has this ID: the slot shows empty until the player fills it.
      DDD::DEvent("kv TankUI: record", RecordKey::Stage(stageID), "holds", stored,
                  "- not a tank ID, the slot stays empty");
      continue;
    }
    // A tank whose template cannot be built is not remembered as held, and its record stays as
    // stored.
    if (stageList[p]->AddTank(stored)) UnlockMoment::RememberHeld(stored);
  }
}

void TankUI::UpdateProduceGold() {
  for (const auto& stage : stageList) {
    if (stage) stage->ProduceGold();
  }
  // One sound for the whole beat, however many slots pay.
  if (HasTank()) SoundTool::Play("native_gold");
}

void TankUI::Awake() {
  instance = SelfAs<TankUI>();
  // The slots are filled before the beat is set up, and the first beat comes 3 seconds later.
  SetStageInfo();
  InvokeRepeating(&TankUI::UpdateProduceGold, 3.0f, 3.0f);
}

void TankUI::Start() {
  Hooks::Run(Hooks::Kind::MainGuide);
}

void TankUI::Reflect(engine::Fields<TankUI>& f) {
  f.RefList("stageList", &TankUI::stageList)
      .Ref("dragRoot", &TankUI::dragRoot)
      .Ref("dragFightFinish", &TankUI::dragFightFinish)
      .Handler("OnBtnAllInFight", &TankUI::OnBtnAllInFight)
      .Handler("OnBtnConvertClick", &TankUI::OnBtnConvertClick);
}
