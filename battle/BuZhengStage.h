#pragma once
// One of the nine formation slots: empty, or holding one tank by its ID. Every change is stored
// at once under the slot's number ("buzhengstage" + number), which the battle reads. The slot's
// tank is dragged to move it, swap it with another slot's or take it back to the inventory.
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerHandlers.h"

namespace engine {
template <class T>
class Fields;
}

class BuZhengStage : public engine::Behaviour {
 public:
  // What a slot's object is called: this prefix and the slot's number ("BuZhengStage5").
  static constexpr std::string_view NamePrefix = "BuZhengStage";

  // The slot's number 1..9; it ends the slot's object name and keys its record.
  int stageIndex = 0;
  // The touch area that receives the drags; the tank's object is made under it.
  engine::Handle<engine::GameObject> tankRoot;
  // The part that follows the pointer during a drag and carries the tank.
  engine::Handle<engine::RectTransform> tankRct;
  int tankID = 0;
  // During a drag: the dragged part's position minus the pointer's world point at the start.
  engine::Vector3 offset;
  engine::Handle<engine::GameObject> tankOb;

  bool isEmpty() const { return tankID <= 0; }

  // Puts a tank into the empty slot and stores the slot.
  void AddTank(int tankID);
  // Empties a slot that has a tank object and stores it; a slot without one is left alone.
  void ClearTank();

  void Start() override;

  static void Reflect(engine::Fields<BuZhengStage>& f);

 private:
  void OnBeginDrag(const engine::PointerEventData& e);
  void OnDrag(const engine::PointerEventData& e);
  void OnEndDrag(const engine::PointerEventData& e);
  // Where the tank let go at a screen point ends up: back in the inventory, moved or swapped.
  void DropAt(engine::Vector2 screenPoint);

  // Where the dragged part sits among the slot's children, so it goes back to the same place.
  int rctSiblingIndex = 0;
};
