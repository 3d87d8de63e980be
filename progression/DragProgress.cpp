#include "progression/DragProgress.h"

#include "engine/core/BehaviourRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransformUtility.h"
#include "frame/Main.h"

ENGINE_REGISTER(DragProgress);

void DragProgress::Awake() {
  if (!rt) rt = engine::Handle<engine::RectTransform>(gameObject()->transform());
}

void DragProgress::Start() {
  if (rt) sanJiaoY = rt->localPosition.y;
}

bool DragProgress::PointerWorldPoint(engine::Vector2 screenPoint, engine::Vector3& world) const {
  const engine::Camera* camera = Main::instance ? Main::instance->UICamera.get() : nullptr;
  return engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(rt.get(), screenPoint,
                                                                          camera, world);
}

void DragProgress::OnBeginDrag(const engine::PointerEventData& e) {
  // Taken from where the finger went down, not from where the drag was recognised a few pixels
  // later: the handle stays under the finger, and the bar's visible ends are exactly 0 and 1.
  engine::Vector3 point;
  if (rt && PointerWorldPoint(e.pressPosition, point)) offset = rt->position() - point;
}

void DragProgress::OnDrag(const engine::PointerEventData& e) {
  if (!rt) return;
  engine::Vector3 point;
  // When the pointer has no point on the plane the handle stays where it is, yet dragEvent still
  // reports its current place.
  if (PointerWorldPoint(e.position, point)) {
    rt->SetPosition({point.x + offset.x, rt->position().y, 0});
  }
  // Past either end the handle stays at that end, back on its track.
  if (rt->localPosition.x > endX) {
    rt->localPosition = {endX, sanJiaoY, 0};
  } else if (rt->localPosition.x < startX) {
    rt->localPosition = {startX, sanJiaoY, 0};
  }
  if (dragEvent) {
    // With the default ends the track is 957 long, so local X 39.5 gives (39.5 + 439) / 957 = 0.5.
    // The two ends must differ, as their distance is the divisor.
    const float fraction = (rt->localPosition.x - startX) / (endX - startX);
    dragEvent(static_cast<double>(fraction));
  }
}

void DragProgress::Reflect(engine::Fields<DragProgress>& f) {
  f.Ref("rt", &DragProgress::rt)
      .Float("startX", &DragProgress::startX)
      .Float("endX", &DragProgress::endX);
}
