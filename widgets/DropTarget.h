#pragma once
// Where a dragged tank was let go. The board, the formation and the battle all find their drop
// target the same way: every UI object under the pointer is raycast (nearest first), the name
// of the parent of one of the hit objects is tested for a fixed prefix ("TankStage",
// "BtnConvert", "Content", "BuZhengStage", "OwnTank", "MyFightStage"), and a slot's number is
// read from the rest of the name. The templates' object names are therefore part of the game.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/EventSystem.h"

class DropTarget {
 public:
  // Every UI object under a screen point, nearest first.
  static std::vector<engine::RaycastResult> HitsUnder(engine::Vector2 screenPoint);

  // The name of the parent of the hit at `index`; empty when there are fewer hits, the object
  // is gone or it is a root.
  static std::string ParentName(const std::vector<engine::RaycastResult>& hits, size_t index);

  // The slot number a drop target's name carries: with every occurrence of `prefix` taken out,
  // the rest read as a decimal number (white space around it and a sign allowed). Nothing when
  // the name does not contain the prefix or the rest is not a 32-bit number:
  // "TankStage12" gives 12, "TankStage" and "TankStageA" give nothing.
  static std::optional<int> SlotNumber(std::string_view name, std::string_view prefix);
};
