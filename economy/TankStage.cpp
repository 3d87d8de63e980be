/*
 * Runs one slot of the merge board: the tank object standing in it, the stored record, the gold
 * pop-up and the drag that carries the tank elsewhere. Changes of the slot go through PutTank and
 * ClearTank, which end in SaveSlot, so object, ID and record move together. A drag lifts the
 * tank's carrier onto the board's drag layer, brings it home on release, and only then lets DropAt
 * decide between enlisting, moving, swapping and merging. DropAt builds the new objects first and
 * changes slots afterwards.
 */
#include "economy/TankStage.h"

#include <string>

#include "base/DDD.h"
#include "base/GameConst.h"
#include "economy/TankUI.h"
#include "economy/TotalGold.h"
#include "economy/UnlockMoment.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Redraw.h"
#include "engine/core/Transform.h"
#include "engine/store/StoreTransaction.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "frame/GameData.h"
#include "frame/InfoUI.h"
#include "frame/Main.h"
#include "frame/MyLoad.h"
#include "frame/NotifyUI.h"
#include "frame/RecordData.h"
#include "frame/SoundTool.h"
#include "localisation/GameL.h"
#include "progression/MedalData.h"
#include "tables/TankData.h"
#include "widgets/DropTarget.h"
#include "widgets/EventListener.h"
#include "widgets/ShrinkToFit.h"

ENGINE_REGISTER(TankStage);

namespace {
// Drop targets that take a tank off the board into the inventory.
bool IsEnlistTarget(const std::string& name) {
  return name == "BtnConvert" || name == "Content";
}

void TellHubDragging(bool dragging) {
  if (InfoUI* hub = InfoUI::instance.get()) hub->SetDragFightTips(dragging);
}
}  // namespace

engine::GameObject* TankStage::CreateTank(int id, engine::GameObject* parent) {
  return MyLoad::LoadOb("Tank/Tank" + std::to_string(id), parent, true, false);
}

engine::GameObject* TankStage::CreateSlotTank(int id, engine::GameObject* parent) {
  constexpr float SlotScale = 0.6f;
  constexpr float TopTankSlotScale = 0.3f;
  engine::GameObject* tank = CreateTank(id, parent);
  if (tank) {
    engine::Transform& t = *tank->transform();
    // The factor multiplies the template's own scale instead of replacing it: a template at 1.5
    // ends at 0.9.
    t.localScale = t.localScale * (id == GameConst::MaxTankLevel ? TopTankSlotScale : SlotScale);
  }
  return tank;
}

// The new object already hangs under tankRoot, but the slot does not know it yet: tankOb, tankID
// and the record are untouched. The caller must hand it to PutTank or destroy it, as the swap in
// DropAt does when its second tank fails.
engine::GameObject* TankStage::MakeTank(int id) const {
  engine::GameObject* ob = CreateSlotTank(id, tankRoot.get());
  if (!ob) {
    DDD::DEvent("kv TankStage: tank", id, "cannot be built, slot", stageIndex, "stays as it was");
    return nullptr;
  }
  return ob;
}

void TankStage::PutTank(int id, engine::GameObject* ob) {
  // The comparison keeps a tank that is already in this slot from being destroyed when it is put
  // in again.
  if (tankOb && tankOb.get() != ob) engine::Object::DestroyImmediate(tankOb.get());
  tankOb = engine::Handle<engine::GameObject>(ob);
  tankID = id;
  produceGold = TankData::GetProduce(id);
  SaveSlot();
}

bool TankStage::AddTank(int id) {
  engine::GameObject* ob = MakeTank(id);
  if (!ob) return false;
  PutTank(id, ob);
  return true;
}

// produceGold stays as it was, so a pop-up still rising when the tank leaves pays its gold at the
// end.
void TankStage::ClearTank() {
  if (!tankOb) return;
  engine::Object::DestroyImmediate(tankOb.get());
  tankOb = {};
  tankID = 0;
  SaveSlot();
}

void TankStage::SaveSlot() const {
  // A slot whose template gave it no number has no record of its own: writing "stage0" would
  // be read back by no slot, and two such slots would overwrite each other.
  if (stageIndex < 1) {
    DDD::DEvent("kv TankStage:", gameObject()->name, "has no slot number, its tank is not saved");
    return;
  }
  // An emptied slot stores 0, which the board's SetStageInfo skips when it rebuilds the slots.
  RecordData::SetStage(stageIndex, tankID);
}

void TankStage::FuYiTank(int id) {
  // The inventory entry, the medals and the emptied slot belong to one save, so a tank is not left
  // both enlisted and on the board. Within a drop or an enlist-all this transaction opens inside
  // the caller's.
  engine::StoreTransaction enlist;
  RecordData::SetFuYiTank(id, 1);
  MedalData::CheckMedal2();
  MedalData::CheckMedal4(id);
  MedalData::CheckMedal13();
  ClearTank();
}

void TankStage::Upgrade() {
  AddTank(tankID + 1);
}

void TankStage::ProduceGold() {
  // The isEmpty test is needed beside the gold test, because an emptied slot keeps its last
  // produceGold. Without both pop-up parts the slot pays nothing, as the gold is added at the end
  // of the animation.
  if (produceGold <= 0 || isEmpty() || !goldTra || !goldTxt) return;
  goldTxt->text = std::to_string(produceGold);
  goldTxt->color = {1, 1, 1, 1};
  goldTra->gameObject()->SetActive(true);
  // Up, then out, then the gold: the pay is the slot's production when the pop-up ends.
  engine::Handle<TankStage> self = SelfAs<TankStage>();
  engine::Handle<engine::Transform> pop = goldTra;
  engine::Sequence seq;
  // The steps take 0.3, 0.1 and 0.2 seconds, the last fading and growing at once, so the gold
  // arrives 0.6 seconds after the beat and well before the next one, 3 seconds on.
  seq.Append(engine::Tween::Scale(pop, 2.0f, 0.3f))
      .Append(engine::Tween::LocalMoveY(pop, 120.0f, 0.1f))
      .Append(engine::Tween::Color(goldTxt, {1, 1, 1, 0}, 0.2f))
      .Join(engine::Tween::Scale(pop, 3.0f, 0.2f))
      .AppendCallback([self, pop] {
        // Hidden and reset here, the pop-up starts its next rise from the origin at scale 1.
        pop->gameObject()->SetActive(false);
        pop->localScale = {1, 1, 1};
        pop->localPosition = {0, 0, 0};
        TotalGold::AddGold(self->produceGold);
      })
      .SetLink(this);
}

void TankStage::Start() {
  // The gold pop-up rises on every beat for as long as a tank stands here: the board's
  // decoration, which a calm window shows at a lower frame rate.
  if (goldTra) engine::Redraw::SetAmbient(*goldTra, true);
  if (goldTxt) engine::Redraw::SetAmbient(*goldTxt, true);
  ShrinkToFit::On(goldTxt.get());
  if (!tankRoot) return;
  EventListener::RelayDrags(tankRoot.get(), SelfAs<TankStage>(), &TankStage::OnBeginDrag,
                            &TankStage::OnDrag, &TankStage::OnEndDrag);
}

void TankStage::OnBeginDrag(const engine::PointerEventData& e) {
  TankUI* board = TankUI::instance.get();
  if (isEmpty() || !board || !tankRct) return;
  board->isDrag = true;
  TellHubDragging(true);
  DDD::DD("kv 开始拖动了....");
  if (board->dragRoot) tankRct->SetParent(board->dragRoot.get(), true);
  engine::Vector3 p;
  // The offset keeps the tank from jumping to the pointer: a tank at (100, 50) gripped at (90, 45)
  // gives (10, 5), and a pointer at (200, 80) then puts it at (210, 85).
  if (Main::PointerWorldPoint(tankRct.get(), e.position, p)) offset = tankRct->position() - p;
}

void TankStage::OnDrag(const engine::PointerEventData& e) {
  engine::Vector3 p;
  if (!tankRct || !Main::PointerWorldPoint(tankRct.get(), e.position, p)) return;
  tankRct->SetPosition({offset.x + p.x, offset.y + p.y, 0});
}

void TankStage::OnEndDrag(const engine::PointerEventData& e) {
  // Cleared before any early return, since a flag left set would keep the hub and the shop
  // ignoring taps.
  if (TankUI* board = TankUI::instance.get()) board->isDrag = false;
  TellHubDragging(false);
  if (tankRct) {
    // The carrier goes home before the drop is judged, so a drop that changes nothing leaves the
    // tank in its own slot.
    tankRct->SetParent(transform(), false);
    tankRct->localPosition = {0, 0, 0};
    tankRct->gameObject()->SetSiblingIndex(1);
  }
  if (isEmpty()) return;
  DropAt(e.position);
}

void TankStage::DropAt(engine::Vector2 screenPoint) {
  TankUI* board = TankUI::instance.get();
  if (!board) return;
  const auto hits = DropTarget::HitsUnder(screenPoint);
  // The enlist test reads the parent of the first hit and the slot test that of the second, so a
  // drop with fewer than two hits changes nothing.
  if (hits.size() < 2) return;

  // One drop is one player action: its records are saved together or not at all.
  engine::StoreTransaction action;
  if (IsEnlistTarget(DropTarget::ParentName(hits, 0))) {
    FuYiTank(tankID);
    GameData::SetDragFightCount();
    board->ShowDragFightFinish();
    SoundTool::Play("drag");
    return;
  }

  std::optional<int> targetIndex =
      DropTarget::SlotNumber(DropTarget::ParentName(hits, 1), NamePrefix);
  // Letting go over the tank's own slot, or over something that is not a slot, ends here.
  if (!targetIndex || *targetIndex == stageIndex) return;
  TankStage* target = board->GetStage(*targetIndex);
  if (!target) return;

  // Every tank a drop ends with is built before any slot changes, so a tank that cannot be
  // built leaves both slots as they were.
  const int theirs = target->tankID;
  // Both IDs are copied because the calls below overwrite the fields: in a swap of 3 and 5 the
  // target already holds 3 when this slot is given 5.
  const int mine = tankID;
  if (theirs <= 0) {
    engine::GameObject* moved = target->MakeTank(mine);
    if (!moved) return;
    target->PutTank(mine, moved);
    ClearTank();
  } else if (theirs != mine) {
    engine::GameObject* mineThere = target->MakeTank(mine);
    engine::GameObject* theirsHere = mineThere ? MakeTank(theirs) : nullptr;
    // Null when either tank failed. If only the second did, the first already stands under the
    // target and has to be removed again.
    if (!theirsHere) {
      if (mineThere) engine::Object::DestroyImmediate(mineThere);
      return;
    }
    target->PutTank(mine, mineThere);
    PutTank(theirs, theirsHere);
  } else if (theirs >= GameConst::MaxTankLevel) {
    NotifyUI::Show(GameL::Text("T00006"), 1);
  } else {
    // Two tanks of level 4 become one of level 5 in the target slot, and this slot ends empty.
    engine::GameObject* merged = target->MakeTank(mine + 1);
    if (!merged) return;
    ClearTank();
    target->PutTank(mine + 1, merged);
    target->PlayMergeBurst();
    UnlockMoment::OnTankReached(mine + 1);
  }
}

void TankStage::PlayMergeBurst() {
  engine::GameObject* burst = MyLoad::LoadEffect("MergeBurst", gameObject(), false);
  if (!burst) return;
  engine::Handle<engine::Transform> rays(burst->transform());
  rays->localScale = {0.3f, 0.3f, 1};
  engine::Tween::Scale(rays, 1.3f, MergeBurstSeconds).SetEase(engine::Ease::OutQuad);
  if (auto* image = burst->GetComponent<engine::Image>()) {
    engine::Tween::Fade(engine::Handle<engine::Graphic>(image), 0, MergeBurstSeconds)
        .OnComplete([burst = engine::Handle<engine::GameObject>(burst)] {
          if (burst) engine::Object::Destroy(burst.get());
        });
  }
}

void TankStage::Reflect(engine::Fields<TankStage>& f) {
  // The tank's ID, object and production are not listed: PutTank fills them while the game runs.
  f.Int("stageIndex", &TankStage::stageIndex)
      .Ref("tankRoot", &TankStage::tankRoot)
      .Ref("tankRct", &TankStage::tankRct)
      .Ref("goldTra", &TankStage::goldTra)
      .Ref("goldTxt", &TankStage::goldTxt);
}
