/*
 * Lays out a row in one pass over fixed steps: fit the children to their texts, set the controlled
 * sizes, add up the width used, then place each child. Each step reads sizes the one before it
 * wrote, so their order matters. Nothing is kept between calls; the results live in the children's
 * sizeDelta and localPosition.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/UiFields.h"

namespace engine {

void HorizontalLayoutGroup::SetLayoutNow() {
  GameObject* self = gameObject();
  RectTransform* rect = transform();
  if (!self || !rect) return;
  // The row's cells, in order: the active children (walked again for each step, so that laying
  // out allocates nothing).
  int count = 0;
  for (const auto& child : self->children()) {
    if (!child->activeSelf()) continue;
    ++count;
    // Sized now because the widths are added up below; the child's own late update may come after
    // this one.
    if (auto* fitter = child->GetComponent<ContentSizeFitter>()) fitter->SetLayoutNow();
  }
  // Also keeps the divisions by n below from dividing by zero.
  if (count == 0) return;
  auto forEachCell = [self](auto&& fn) {
    for (const auto& child : self->children()) {
      if (child->activeSelf()) fn(*child->transform());
    }
  };

  const RectTransform::Rect box = rect->rect();
  const float innerWidth = box.width - static_cast<float>(paddingLeft + paddingRight);
  const float innerHeight = box.height - static_cast<float>(paddingTop + paddingBottom);
  const float n = static_cast<float>(count);
  const float gaps = spacing * (n - 1);

  if (childControlWidth) {
    // An inner width of 320 with three cells and spacing 10 gives (320 - 20) / 3 = 100 each. Gaps
    // wider than the row give 0, not a negative size.
    const float share = std::max(0.0f, (innerWidth - gaps) / n);
    forEachCell([share](RectTransform& c) { c.sizeDelta.x = share; });
  }
  if (childControlHeight) {
    forEachCell([innerHeight](RectTransform& c) { c.sizeDelta.y = std::max(0.0f, innerHeight); });
  }
  float used = gaps;
  forEachCell([&used](RectTransform& c) { used += c.sizeDelta.x; });
  // Free width shared out between the cells, or left before the row by the alignment.
  float extraPerCell = 0;
  if (childForceExpandWidth && !childControlWidth && used < innerWidth) {
    // Three children of 60 with spacing 10 use 200 of 320, so each cell gains 40. Setting used to
    // the full width then cancels the alignment shift of the whole row.
    extraPerCell = (innerWidth - used) / n;
    used = innerWidth;
  }
  const AnchorShare share = AnchorShareOf(childAlignment);
  float x = box.xMin + static_cast<float>(paddingLeft) + (innerWidth - used) * share.x;
  const float top = box.yMin + box.height - static_cast<float>(paddingTop);
  forEachCell([&](RectTransform& c) {
    const Vector2 size = c.sizeDelta;
    // In an expanded cell the alignment applies to the cell's own extra width: a share of 0.5
    // moves the child by 20 of those 40.
    const float cellLeft = x + extraPerCell * share.x;
    const float childTop = top - (innerHeight - size.y) * share.y;
    // The position is that of the pivot, not of the left edge: a child 60 wide with pivot 0.5 and
    // its left edge at 10 goes to 40. The y axis points up, hence the subtraction from the top
    // edge.
    c.localPosition.x = cellLeft + c.pivot.x * size.x;
    c.localPosition.y = childTop - (1 - c.pivot.y) * size.y;
    x += size.x + extraPerCell + spacing;
  });
}

void HorizontalLayoutGroup::Reflect(Fields<HorizontalLayoutGroup>& f) {
  using H = HorizontalLayoutGroup;
  f.Int("paddingLeft", &H::paddingLeft)
      .Int("paddingRight", &H::paddingRight)
      .Int("paddingTop", &H::paddingTop)
      .Int("paddingBottom", &H::paddingBottom)
      .Float("spacing", &H::spacing)
      .Bool("childControlWidth", &H::childControlWidth)
      .Bool("childControlHeight", &H::childControlHeight)
      .Bool("childForceExpandWidth", &H::childForceExpandWidth);
  ui_fields::Enum(f, "childAlignment", &H::childAlignment, TextAnchorNames());
}

}  // namespace engine
