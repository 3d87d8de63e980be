#pragma once
// The tank shop: a row of entries on the main screen. A bought tank is paid at its table price
// and goes into the first empty slot of the board.
#include <vector>

#include "economy/ShopItem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/HorizontalLayoutGroup.h"

namespace engine {
template <class T>
class Fields;
}

class ShopUI : public engine::Behaviour {
 public:
  static inline engine::Handle<ShopUI> instance;

  std::vector<engine::Handle<ShopItem>> itemList;
  // Lines the entries up; its side margins follow the screen's shape.
  engine::Handle<engine::HorizontalLayoutGroup> shopGroup;

  // Buys a tank. The entries check the purse; a direct call (the first-time guide) charges the
  // price whatever the purse holds.
  void OnItemClick(int tankID);

  // The side margin of the row for a screen of width x height pixels.
  static int SideMargin(int width, int height);

  void Start() override;

  static void Reflect(engine::Fields<ShopUI>& f);
};
