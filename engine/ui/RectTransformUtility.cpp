/*
 * Takes a screen point to the world, then to a rectangle's local coordinates, then tests it
 * against the rectangle, each step built on the one before. Failure is passed up as false, and the
 * output point is then left unwritten.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                              Vector2 screenPoint,
                                                              const Camera* camera,
                                                              Vector3& worldPoint) {
  if (!rect) return false;
  Vector3 p = Camera::ScreenToWorld(camera, screenPoint);
  // Only z comes from the rectangle; x and y do not depend on it.
  worldPoint = {p.x, p.y, rect->position().z};
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              Vector2 screenPoint,
                                                              const Camera* camera,
                                                              Vector2& localPoint) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  return WorldToLocal(rect->WorldMatrix(), {world.x, world.y}, localPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect,
                                                        Vector2 screenPoint, const Camera* camera) {
  Vector2 local;
  // The conversion must come first: it returns false for a null rect, which the right side would
  // dereference.
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
         rect->rect().Contains(local);
}

bool RectTransformUtility::WorldToLocal(const Affine2D& world, Vector2 worldPoint,
                                        Vector2& localPoint) {
  const float det = world.a * world.d - world.b * world.c;
  // The negated test also refuses a NaN determinant. An unrotated placement scaled by 0.5 on both
  // axes has 0.25 and passes; a zero scale on one axis gives 0.
  if (!(std::fabs(det) > 1e-12f)) return false;
  localPoint = world.Inverse().Apply(worldPoint);
  return true;
}

}  // namespace engine
