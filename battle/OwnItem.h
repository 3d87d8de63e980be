#pragma once
// One inventory entry of the formation window: a tank ID and how many enlisted tanks of it are
// not placed yet (a copy of the stored count "FuYiTank" + ID). Dragging from the entry onto a
// formation slot places one of them there.
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
template <class T>
class Fields;
}

class OwnItem : public engine::Behaviour {
 public:
  // A slot's tank dropped on an object whose parent's name holds this goes back to the
  // inventory: the inventory area and every entry are named with it ("OwnTankList", "OwnTank3").
  static constexpr std::string_view InventoryNameMark = "OwnTank";

  // The drag handle: it receives the drags and follows the pointer with the tank's copy.
  engine::Handle<engine::RectTransform> dragRct;
  // The copy of the tank made for the drag under way.
  engine::Handle<engine::GameObject> dragOb;
  int num = 0;
  engine::Handle<engine::Text> numTxt;
  int tankID = 0;
  // The entry's picture of its tank, greyed while none is left to place.
  engine::Handle<engine::Image> tankImg;

  // Reads the stored count and shows it.
  void SetNum();
  // One tank out of the inventory, stored at once.
  void CostNum();
  // One tank back into the inventory, stored at once.
  void AddNum();

  void Start() override;

  static void Reflect(engine::Fields<OwnItem>& f);

 private:
  void ShowNum();
  void OnBeginDrag(const engine::PointerEventData& e);
  void OnDrag(const engine::PointerEventData& e);
  void OnEndDrag(const engine::PointerEventData& e);
  // Where the copy let go at a screen point ends up: on an empty slot, or swapped for the
  // slot's tank.
  void DropAt(engine::Vector2 screenPoint);
};
