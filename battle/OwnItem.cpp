/*
 * Lets the player drag enlisted tanks from an inventory entry into the formation. A drag builds a
 * copy of the tank on the handle, moves both with the pointer, and on release puts the handle
 * back, destroys the copy and hands the screen point to DropAt. The count changes only there, when
 * a slot takes the tank, so an abandoned drag costs nothing. num mirrors the stored count, and
 * CostNum and AddNum change both together.
 */
#include "battle/OwnItem.h"

#include <string>

#include "battle/BuZhengStage.h"
#include "battle/BuZhengUI.h"
#include "economy/TankStage.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/store/StoreTransaction.h"
#include "frame/Main.h"
#include "frame/RecordData.h"
#include "widgets/DropTarget.h"
#include "widgets/EventListener.h"

ENGINE_REGISTER(OwnItem);

void OwnItem::SetNum() {
  num = RecordData::GetFuYiTank(tankID);
  ShowNum();
}

void OwnItem::CostNum() {
  --num;
  ShowNum();
  // The second argument is the change, not the new count.
  RecordData::SetFuYiTank(tankID, -1);
}

void OwnItem::AddNum() {
  ++num;
  ShowNum();
  RecordData::SetFuYiTank(tankID, 1);
}

void OwnItem::ShowNum() {
  if (numTxt) numTxt->text = std::to_string(num);
  if (tankImg) tankImg->color = num > 0 ? engine::Color{1, 1, 1, 1} : engine::Color{1, 1, 1, 0.35f};
}

void OwnItem::Start() {
  if (dragRct) {
    EventListener::RelayDrags(dragRct->gameObject(), SelfAs<OwnItem>(), &OwnItem::OnBeginDrag,
                              &OwnItem::OnDrag, &OwnItem::OnEndDrag);
  }
  SetNum();
}

void OwnItem::OnBeginDrag(const engine::PointerEventData&) {
  BuZhengUI* window = BuZhengUI::Live();
  if (num <= 0 || !dragRct || !window) return;
  // The copy is made under the handle, so moving the handle alone carries it along.
  dragOb = TankStage::CreateTank(tankID, dragRct->gameObject());
  if (window->dragRoot) dragRct->SetParent(window->dragRoot.get(), true);
}

void OwnItem::OnDrag(const engine::PointerEventData& e) {
  engine::Vector3 p;
  if (!dragRct || !Main::PointerWorldPoint(dragRct.get(), e.position, p)) return;
  dragRct->SetPosition({p.x, p.y, 0});
}

void OwnItem::OnEndDrag(const engine::PointerEventData& e) {
  if (dragRct) {
    dragRct->SetParent(transform(), false);
    dragRct->localPosition = {0, 0, 0};
  }
  if (dragOb) {
    // Destroyed at once, because DropAt goes by the first hit under the pointer and a copy still
    // lying there could be that hit.
    engine::Object::DestroyImmediate(dragOb.get());
    dragOb = {};
  }
  // Nothing was picked up when none was left (a count below zero from a damaged record
  // included): such a drop must not make a tank out of nothing.
  if (num <= 0) return;
  DropAt(e.position);
}

void OwnItem::DropAt(engine::Vector2 screenPoint) {
  BuZhengUI* window = BuZhengUI::Live();
  if (!window) return;
  const auto hits = DropTarget::HitsUnder(screenPoint);
  if (hits.empty()) return;
  // The slot is known by its parent object's name: the prefix followed by its number. Any other
  // name gives no target and the drop has no effect.
  std::optional<int> targetIndex =
      DropTarget::SlotNumber(DropTarget::ParentName(hits, 0), BuZhengStage::NamePrefix);
  BuZhengStage* target = targetIndex ? window->GetStage(*targetIndex) : nullptr;
  if (!target) return;
  const int theirs = target->tankID;
  // Swapping a tank for its own kind would change nothing.
  if (theirs == tankID) return;
  {
    engine::StoreTransaction scope;
    if (theirs <= 0) {
      target->AddTank(tankID);
      CostNum();
    } else {
      // Tank 3 dropped on a slot holding 5 takes one from the count of 3, gives one back to 5 and
      // leaves 3 in the slot. The window does the counting, as 5 belongs to another entry.
      window->CostTankNum(tankID);
      window->AddTankNum(theirs);
      target->ClearTank();
      target->AddTank(tankID);
    }
  }
  // Silent: only a slot's own tank makes the "drag" sound when it is dropped.
}

void OwnItem::Reflect(engine::Fields<OwnItem>& f) {
  f.Ref("dragRct", &OwnItem::dragRct)
      .Ref("numTxt", &OwnItem::numTxt)
      .Int("tankID", &OwnItem::tankID)
      .Ref("tankImg", &OwnItem::tankImg);
}
