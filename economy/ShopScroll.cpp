/*
 * Moves a row of entries sideways under a pointer or a wheel and holds it between two stops. A
 * drag notes where the pointer and the row stood at its start, and every move is worked out from
 * those two values. Both inputs write the row's x first, then ClampContent pulls it back into
 * range.
 */
#include "economy/ShopScroll.h"

#include <algorithm>
#include <limits>

#include "engine/core/BehaviourRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"
#include "frame/Main.h"

ENGINE_REGISTER(ShopScroll);

float ShopScroll::PointerWorldX(engine::Vector2 screenPoint) const {
  const engine::Camera* camera = Main::instance ? Main::instance->UICamera.get() : nullptr;
  return engine::Camera::ScreenToWorld(camera, screenPoint).x;
}

void ShopScroll::OnBeginDrag(const engine::PointerEventData& e) {
  if (!content) return;
  startPointerX_ = PointerWorldX(e.position);
  startContentX_ = content->localPosition.x;
}

void ShopScroll::OnDrag(const engine::PointerEventData& e) {
  if (!content) return;
  // Pressed at 40 with the row at -300, a pointer now at 10 puts the row at -330.
  content->localPosition.x = startContentX_ + PointerWorldX(e.position) - startPointerX_;
  ClampContent();
}

void ShopScroll::OnEndDrag(const engine::PointerEventData& e) {
  OnDrag(e);
}

void ShopScroll::OnScroll(const engine::PointerEventData& e) {
  if (!content) return;
  const float before = content->localPosition.x;
  content->localPosition.x -= (e.scrollDelta.x - e.scrollDelta.y) * wheelStep;
  ClampContent();
  // A drag going on carries on from where the wheel left the row.
  startContentX_ += content->localPosition.x - before;
}

void ShopScroll::ClampContent() {
  if (!content) return;
  float left = std::numeric_limits<float>::max();
  float right = std::numeric_limits<float>::lowest();
  for (const auto& child : content->gameObject()->children()) {
    if (!child->activeSelf()) continue;
    const engine::RectTransform& r = *child->transform();
    const engine::RectTransform::Rect box = r.rect();
    left = std::min(left, r.localPosition.x + box.xMin * r.localScale.x);
    right = std::max(right, r.localPosition.x + (box.xMin + box.width) * r.localScale.x);
  }
  if (left > right) return;
  const engine::RectTransform::Rect bar = transform()->rect();
  // A bar from -400 to 400 with edge 12 and entries from -100 to 1500 gives highest -288 and
  // lowest -1112.
  const float highest = bar.xMin + edge - left;              // the first entry at the left
  const float lowest = bar.xMin + bar.width - edge - right;  // the last entry at the right
  // A row that fits between the edges has its limits crossed, and std::clamp needs them in order.
  if (lowest > highest) return;
  content->localPosition.x = std::clamp(content->localPosition.x, lowest, highest);
}

void ShopScroll::Reflect(engine::Fields<ShopScroll>& f) {
  f.Ref("content", &ShopScroll::content)
      .Float("edge", &ShopScroll::edge)
      .Float("wheelStep", &ShopScroll::wheelStep);
}
