#pragma once
// One slot of the merge board: empty, or holding one tank by its ID (1..10, which is also its
// level). Every change of the slot is stored at once under the slot's number, so the board after
// a restart is the board at the last change. The slot's tank is dragged to move, swap, merge or
// enlist it; the drop rules read the names of the objects under the pointer.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerHandlers.h"
#include "engine/ui/Text.h"

namespace engine {
template <class T>
class Fields;
}

class TankStage : public engine::Behaviour {
 public:
  // What a slot's object is called: this prefix and the slot's number ("TankStage5").
  static constexpr std::string_view NamePrefix = "TankStage";

  // The slot's number from 1; it ends the slot's object name and keys its record.
  int stageIndex = 0;
  // The touch area that receives the drags; the tank's object is made under it.
  engine::Handle<engine::GameObject> tankRoot;
  // The part that follows the pointer during a drag and carries the tank.
  engine::Handle<engine::RectTransform> tankRct;
  // The gold pop-up of a production: hidden when idle, at the origin, scale 1.
  engine::Handle<engine::Transform> goldTra;
  engine::Handle<engine::Text> goldTxt;
  // Gold per beat of the tank last put into the slot (kept when the slot is emptied).
  int produceGold = 0;
  int tankID = 0;
  // During a drag: the tank's position minus the pointer's world point at the start.
  engine::Vector3 offset;
  engine::Handle<engine::GameObject> tankOb;

  bool isEmpty() const { return tankID <= 0; }

  // The tank's object made from its template "Tank/Tank<id>" under parent, at the template's
  // scale; none when there is no such template. The board, the formation and the battle share
  // the templates.
  static engine::GameObject* CreateTank(int tankID, engine::GameObject* parent);
  // The same at the size a tank has in a slot: 0.6 of the template's scale; the top tank's
  // template is drawn twice as large as the others, so it gets 0.3.
  static engine::GameObject* CreateSlotTank(int tankID, engine::GameObject* parent);

  // Puts a tank into the slot, in place of any it holds, and stores the slot. A tank whose
  // template cannot be built leaves the slot as it was: false.
  bool AddTank(int tankID);
  // The two halves of AddTank, for actions that must know every tank can be built before they
  // change any slot: a tank's object made under this slot (null, logged, when it cannot be), and
  // the slot taking it in place of the one it holds.
  engine::GameObject* MakeTank(int tankID) const;
  void PutTank(int tankID, engine::GameObject* ob);
  // Empties a slot that has a tank object and stores it; a slot without one is left alone.
  void ClearTank();
  // Enlists the slot's tank into the inventory and empties the slot.
  void FuYiTank(int tankID);
  // The slot's tank becomes the next level.
  void Upgrade();
  // One production: the pop-up rises and fades, then the purse gets the gold.
  void ProduceGold();
  // A short burst of rays on the slot: two tanks just became one.
  void PlayMergeBurst();

  static constexpr float MergeBurstSeconds = 0.45f;

  void Start() override;

  static void Reflect(engine::Fields<TankStage>& f);

 private:
  void OnBeginDrag(const engine::PointerEventData& e);
  void OnDrag(const engine::PointerEventData& e);
  void OnEndDrag(const engine::PointerEventData& e);
  // Stores the slot's tank under its number.
  void SaveSlot() const;
  // Where the tank let go at a screen point ends up: enlisted, moved, swapped or merged.
  void DropAt(engine::Vector2 screenPoint);
};
