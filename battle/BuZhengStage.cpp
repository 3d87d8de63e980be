/*
 * Keeps one formation slot's tank on screen and its stored record in step: filling and emptying
 * the slot both write the record, so the drop code writes none itself. A drag lifts the tank under
 * the window's drag root and follows the pointer. Letting go first puts the part back, then
 * chooses between inventory, move and swap by what lies under the pointer. Changes that touch two
 * tanks' places run inside one store transaction.
 */
#include "battle/BuZhengStage.h"

#include "base/DDD.h"
#include "battle/BuZhengUI.h"
#include "battle/OwnItem.h"
#include "economy/TankStage.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/store/StoreTransaction.h"
#include "frame/Main.h"
#include "frame/RecordData.h"
#include "frame/SoundTool.h"
#include "widgets/DropTarget.h"
#include "widgets/EventListener.h"

ENGINE_REGISTER(BuZhengStage);

void BuZhengStage::AddTank(int id) {
  tankID = id;
  tankOb = TankStage::CreateSlotTank(id, tankRoot.get());
  RecordData::SetBuZhengStage(stageIndex, id);
}

void BuZhengStage::ClearTank() {
  if (!tankOb) return;
  engine::Object::DestroyImmediate(tankOb.get());
  tankOb = {};
  tankID = 0;
  RecordData::SetBuZhengStage(stageIndex, 0);
}

void BuZhengStage::Start() {
  if (!tankRoot) return;
  EventListener::RelayDrags(tankRoot.get(), SelfAs<BuZhengStage>(), &BuZhengStage::OnBeginDrag,
                            &BuZhengStage::OnDrag, &BuZhengStage::OnEndDrag);
}

void BuZhengStage::OnBeginDrag(const engine::PointerEventData& e) {
  BuZhengUI* window = BuZhengUI::Live();
  if (isEmpty() || !window || !tankRct) return;
  DDD::DD("kv 开始拖动了....");
  // Read before the change of parent below, since afterwards the index would be the one under the
  // drag root.
  rctSiblingIndex = tankRct->gameObject()->GetSiblingIndex();
  if (window->dragRoot) tankRct->SetParent(window->dragRoot.get(), true);
  engine::Vector3 p;
  if (Main::PointerWorldPoint(tankRct.get(), e.position, p)) offset = tankRct->position() - p;
}

void BuZhengStage::OnDrag(const engine::PointerEventData& e) {
  engine::Vector3 p;
  if (!tankRct || !Main::PointerWorldPoint(tankRct.get(), e.position, p)) return;
  tankRct->SetPosition({offset.x + p.x, offset.y + p.y, 0});
}

void BuZhengStage::OnEndDrag(const engine::PointerEventData& e) {
  if (tankRct) {
    // Done before the empty check and the drop, so the part is home again whatever the drop
    // decides.
    tankRct->SetParent(transform(), false);
    tankRct->localPosition = {0, 0, 0};
    tankRct->gameObject()->SetSiblingIndex(rctSiblingIndex);
  }
  if (isEmpty()) return;
  SoundTool::Play("drag");
  DropAt(e.position);
}

void BuZhengStage::DropAt(engine::Vector2 screenPoint) {
  BuZhengUI* window = BuZhengUI::Live();
  if (!window) return;
  const auto hits = DropTarget::HitsUnder(screenPoint);
  if (hits.size() < 2) {
    if (tankRct) tankRct->localPosition = {0, 0, 0};
    return;
  }
  const std::string over = DropTarget::ParentName(hits, 0);
  const int mine = tankID;
  if (over.find(OwnItem::InventoryNameMark) != std::string::npos) {
    engine::StoreTransaction scope;
    window->AddTankNum(mine);
    ClearTank();
    return;
  }
  std::optional<int> targetIndex = DropTarget::SlotNumber(over, NamePrefix);
  BuZhengStage* target = targetIndex ? window->GetStage(*targetIndex) : nullptr;
  if (!target) return;
  const int theirs = target->tankID;
  if (theirs > 0 && theirs == mine) return;  // its own slot, or the same tank
  // A swap empties the target before filling it, and both IDs are kept in locals because ClearTank
  // zeroes tankID. With tank 5 in slot 2 dropped on tank 8 in slot 7, slot 7's record goes to 0
  // and then 5, and slot 2's to 0 and then 8.
  engine::StoreTransaction scope;
  if (theirs > 0) {
    target->ClearTank();
    target->AddTank(mine);
    ClearTank();
    AddTank(theirs);
  } else {
    target->AddTank(mine);
    ClearTank();
  }
}

void BuZhengStage::Reflect(engine::Fields<BuZhengStage>& f) {
  f.Int("stageIndex", &BuZhengStage::stageIndex)
      .Ref("tankRoot", &BuZhengStage::tankRoot)
      .Ref("tankRct", &BuZhengStage::tankRct);
}
