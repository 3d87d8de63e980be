#include "battle/FightStage.h"

#include "base/DDD.h"
#include "battle/FightUI.h"
#include "economy/TankStage.h"
#include "engine/core/BehaviourRegistry.h"
#include "frame/Main.h"
#include "tables/TankData.h"
#include "widgets/DropTarget.h"
#include "widgets/EventListener.h"
#include "widgets/ShrinkToFit.h"

ENGINE_REGISTER(FightStage);

void FightStage::InitInfo(int id, bool ai) {
  // Set before AddTank, which reads it to turn the tank round and to tell it its side.
  isAI = ai;
  AddTank(id, TankData::GetHP(id), stageIndex);
  // The timer starts even when the slot got no tank: StartShort checks for emptiness on each beat,
  // so a tank dropped in later fires without a timer of its own.
  InvokeRepeating(&FightStage::StartShort, 0.0f, ShotPeriod);
}

void FightStage::AddTank(int id, int remainHp, int sIndex) {
  tankID = id;
  if (id < 1) return;
  engine::GameObject* ob = TankStage::CreateSlotTank(id, tankRoot.get());
  Tank* tank = ob ? ob->GetComponent<Tank>() : nullptr;
  if (!tank) {
    // No such tank: the slot stays empty rather than hold a tank nobody can hit.
    DDD::DEvent("kv FightStage: no battle tank for ID", id, "- the slot stays empty");
    if (ob) engine::Object::DestroyImmediate(ob);
    tankID = 0;
    return;
  }
  if (isAI) {
    // The enemy faces the player, turned over; its level badge is turned back so that its star
    // and number read upright (a 6 must not read as a 9).
    ob->transform()->localEulerAngles = {180, 0, 0};
    if (engine::GameObject* badge = ob->transform()->Find(Tank::LevelBadgeName)) {
      badge->transform()->localEulerAngles = {180, 0, 0};
    }
  }
  tankItem = tank;
  engine::Handle<FightStage> self = SelfAs<FightStage>();
  tank->InitFightInfo(
      id, remainHp,
      [self] {
        if (self) self->Die();
      },
      sIndex, isAI, missHpTxt.get());
}

void FightStage::ClearTank() {
  Tank* tank = tankItem.get();
  if (!tank) return;
  // The tank's own Clear needs a live object, so it comes before the immediate destruction.
  tank->Clear();
  engine::Object::DestroyImmediate(tank->gameObject());
  tankItem = {};
  tankID = 0;
}

void FightStage::Die() {
  // Every tank of a volley fired at the board as it stood when the beat began, so the hits of
  // one volley land together: a tank destroyed by the first of them still delivers the shells it
  // fired in that beat. The slot is empty at once (nobody aims at it, the side may have lost);
  // the wreck and its shells go at the end of the frame.
  Tank* tank = tankItem.get();
  if (!tank) return;
  tankItem = {};
  tankID = 0;
  engine::Object::Destroy(tank->gameObject());
}

void FightStage::StartShort() {
  FightUI* fight = FightUI::instance.get();
  // Checked on each beat, so a drag or a finished battle silences the slot without stopping its
  // timer.
  if (!fight || fight->isDraging || !fight->isFighting || isEmpty()) return;
  fight->PlayShotSound();
  fight->isShoting = true;
  FightStage* target = fight->GetHitedStage(isAI, stageIndex);
  if (!target) {
    // No target left ends the battle from the shooter's view: a player's slot passes true, an AI
    // slot false.
    fight->FightOver(!isAI);
    return;
  }
  if (tankItem && target->tankItem) tankItem->OnPlayHit(target->tankItem->gameObject(), isAI);
}

void FightStage::Start() {
  ShrinkToFit::On(missHpTxt.get());
  if (!tankRoot) return;
  EventListener* relay = EventListener::Get(tankRoot.get());
  engine::Handle<FightStage> self = SelfAs<FightStage>();
  relay->onBeginDrag = [self](const engine::PointerEventData& e) {
    if (self) self->OnBeginDrag(e);
  };
  relay->onDrag = [self](const engine::PointerEventData& e) {
    if (self) self->OnDrag(e);
  };
  relay->onEndDrag = [self](const engine::PointerEventData& e) {
    if (self) self->OnEndDrag(e);
  };
}

void FightStage::OnBeginDrag(const engine::PointerEventData& e) {
  FightUI* fight = FightUI::instance.get();
  if (isEmpty() || isAI || !fight || !tankRct) return;
  fight->StartDrag();
  if (tankItem) tankItem->Clear();
  DDD::DD("kv 开始拖动了....");
  if (fight->dragRoot) tankRct->SetParent(fight->dragRoot.get(), true);
  engine::Vector3 p;
  if (Main::PointerWorldPoint(tankRct.get(), e.position, p)) offset = tankRct->position() - p;
}

void FightStage::OnDrag(const engine::PointerEventData& e) {
  engine::Vector3 p;
  if (isEmpty() || isAI || !tankRct || !Main::PointerWorldPoint(tankRct.get(), e.position, p))
    return;
  tankRct->SetPosition({offset.x + p.x, offset.y + p.y, 0});
}

void FightStage::OnEndDrag(const engine::PointerEventData& e) {
  if (tankRct) {
    tankRct->SetParent(transform(), false);
    tankRct->localPosition = {0, 0, 0};
    tankRct->gameObject()->SetSiblingIndex(1);
  }
  // The part's return and EndDrag come before the emptiness check, so a slot that lost its tank
  // during the drag still ends it.
  if (FightUI* fight = FightUI::instance.get()) fight->EndDrag();
  if (isEmpty() || isAI) return;
  DropAt(e.position);
}

void FightStage::DropAt(engine::Vector2 screenPoint) {
  FightUI* fight = FightUI::instance.get();
  if (!fight || !tankItem) return;
  const auto hits = DropTarget::HitsUnder(screenPoint);
  if (hits.empty()) return;
  std::optional<int> number = DropTarget::SlotNumber(DropTarget::ParentName(hits, 0), NamePrefix);
  FightStage* target = number ? fight->GetMyStage(*number) : nullptr;
  if (!target || target == this) return;

  // Copied while the tank exists, since ClearTank destroys the object these values are read from.
  const int mine = tankID, myHp = tankItem->remainHp, mySlot = tankItem->initStageIndex;
  if (target->isEmpty() || !target->tankItem) {
    target->AddTank(mine, myHp, mySlot);
    ClearTank();
    return;
  }
  const int theirs = target->tankID, theirHp = target->tankItem->remainHp,
            theirSlot = target->tankItem->initStageIndex;
  // If ID 3 with 40 health is dropped on ID 5 with 70, the target is emptied and takes 3 with 40,
  // then this slot takes 5 with 70. AddTank does not remove a previous tank, so each slot is
  // cleared first.
  target->ClearTank();
  target->AddTank(mine, myHp, mySlot);
  ClearTank();
  AddTank(theirs, theirHp, theirSlot);
}

void FightStage::Reflect(engine::Fields<FightStage>& f) {
  f.Int("stageIndex", &FightStage::stageIndex)
      .Bool("isAI", &FightStage::isAI)
      .Ref("missHpTxt", &FightStage::missHpTxt)
      .Ref("tankRoot", &FightStage::tankRoot)
      .Ref("tankRct", &FightStage::tankRct);
}
