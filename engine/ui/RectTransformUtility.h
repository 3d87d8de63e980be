#pragma once
// Screen points against UI rectangles, through a camera (null: a canvas the size of the screen,
// as the event system uses when the scene has no camera).
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"

namespace engine {

class RectTransformUtility {
 public:
  // The world point under a screen point on the plane of a rectangle (its world z). The UI is
  // flat, so every screen point meets the plane; false only without a rectangle.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector3& worldPoint);
  // The same point in the rectangle's local coordinates (its pivot at the origin).
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector2& localPoint);
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                           const Camera* camera);
  // A world point in the local coordinates of a placement; false when the placement is
  // flattened (a zero scale), which covers no point at all.
  static bool WorldToLocal(const Affine2D& world, Vector2 worldPoint, Vector2& localPoint);
};

}  // namespace engine
