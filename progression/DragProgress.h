#pragma once
// The handle of the investment desk's amount slider. It follows the pointer sideways along its
// track, stays between its two ends, and reports where it is as a fraction 0..1 of the track.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerHandlers.h"
#include "widgets/Delegate.h"

namespace engine {
template <class T>
class Fields;
}

class DragProgress : public engine::Behaviour,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
 public:
  // Receives the handle's place on the track: 0 at startX, 1 at endX.
  using DragEvent = Delegate<double>;

  // Handle position minus pointer position when the press began, in world space.
  engine::Vector3 offset;
  engine::Handle<engine::RectTransform> rt;
  // The handle's local X at 0 % and at 100 %.
  float startX = -439;
  float endX = 518;
  DragEvent dragEvent;
  // The handle's local Y when it first ran: the track it stays on.
  float sanJiaoY = 0;

  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnEndDrag(const engine::PointerEventData&) override {}

  void Awake() override;
  void Start() override;

  static void Reflect(engine::Fields<DragProgress>& f);

 private:
  // The world point under a screen point on the handle's plane.
  bool PointerWorldPoint(engine::Vector2 screenPoint, engine::Vector3& world) const;
};
