#include "engine/core/Transform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Redraw.h"

namespace engine {

GameObject* Transform::parentObject() const {
  return gameObject() ? gameObject()->parent() : nullptr;
}

Transform* Transform::parent() const {
  GameObject* p = parentObject();
  return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (gameObject()) {
    gameObject()->SetParent(newParent ? newParent->gameObject() : nullptr, worldPositionStays);
  }
}

std::uint64_t Transform::DrawnDigest() const {
  Redraw::Digest d;
  d.Add(localPosition.x, localPosition.y).Add(localPosition.z, localEulerAngles.x);
  d.Add(localEulerAngles.y, localEulerAngles.z).Add(localScale.x, localScale.y);
  return d.Add(localScale.z).value();
}

std::uint64_t RectTransform::DrawnDigest() const {
  Redraw::Digest d;
  d.Add(Transform::DrawnDigest()).Add(sizeDelta.x, sizeDelta.y);
  return d.Add(pivot.x, pivot.y).value();
}

Affine2D Transform::LocalMatrix() const {
  Affine2D m = Affine2D::Compose(localPosition, localEulerAngles.z, localScale);
  if (localEulerAngles.x == 0 && localEulerAngles.y == 0) return m;
  // Tilted about x or y, the flat picture is seen edge-on by the camera looking along z: its
  // height shrinks by cos x and its width by cos y (after the turn about z, as a 3D turn in the
  // order z, x, y does); a half turn about x shows it upside down.
  const float sx = std::cos(localEulerAngles.y * kDegToRad);
  const float sy = std::cos(localEulerAngles.x * kDegToRad);
  return {m.a * sx, m.b * sy, m.c * sx, m.d * sy, m.tx, m.ty};
}

Affine2D Transform::WorldMatrix() const {
  Transform* p = parent();
  return p ? p->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vector3 Transform::position() const {
  Transform* p = parent();
  if (!p) return localPosition;
  Vector2 xy = p->WorldMatrix().Apply({localPosition.x, localPosition.y});
  return {xy.x, xy.y, p->position().z + localPosition.z};
}

void Transform::SetPosition(Vector3 world) {
  Transform* p = parent();
  if (!p) {
    localPosition = world;
    return;
  }
  Vector2 xy = p->WorldMatrix().Inverse().Apply({world.x, world.y});
  localPosition = {xy.x, xy.y, world.z - p->position().z};
}

float Transform::worldRotationZ() const {
  Transform* p = parent();
  return localEulerAngles.z + (p ? p->worldRotationZ() : 0.0f);
}

void Transform::SetWorldRotationZ(float degrees) {
  Transform* p = parent();
  localEulerAngles.z = degrees - (p ? p->worldRotationZ() : 0.0f);
}

Vector3 Transform::lossyScale() const {
  Transform* p = parent();
  if (!p) return localScale;
  Vector3 ps = p->lossyScale();
  return {ps.x * localScale.x, ps.y * localScale.y, ps.z * localScale.z};
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector2 xy = WorldMatrix().Apply({local.x, local.y});
  return {xy.x, xy.y, position().z + local.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector2 xy = WorldMatrix().Inverse().Apply({world.x, world.y});
  return {xy.x, xy.y, world.z - position().z};
}

GameObject* Transform::Find(std::string_view path) const {
  return gameObject() ? gameObject()->Find(path) : nullptr;
}

size_t Transform::childCount() const {
  return gameObject() ? gameObject()->childCount() : 0;
}

Transform* Transform::GetChild(size_t index) const {
  GameObject* c = gameObject() ? gameObject()->GetChild(index) : nullptr;
  return c ? c->transform() : nullptr;
}

bool RectTransform::ContainsWorldPoint(Vector2 world) const {
  // A rectangle squashed flat (a pop-up growing from scale 0) covers no point; its inverse
  // would map every point onto the pivot and catch taps all over the screen.
  Affine2D m = WorldMatrix();
  if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
  return rect().Contains(m.Inverse().Apply(world));
}

Vector3 RectTransform::WorldCenter() const {
  Rect r = rect();
  return TransformPoint({r.xMin + r.width / 2, r.yMin + r.height / 2, 0});
}

}  // namespace engine
