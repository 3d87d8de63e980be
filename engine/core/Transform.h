#pragma once
// Placement of a game object relative to its parent: local position, rotation (Euler degrees)
// and scale, and the world placement composed from its parents. The UI is flat: only the
// rotation about z turns things on screen; a tilt about x or y is seen flattened, so a half turn
// about x shows an object upside down.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
 public:
  Transform() { WatchDrawnFields(); }
  Vector3 localPosition;
  Vector3 localEulerAngles;
  Vector3 localScale{1, 1, 1};

  GameObject* parentObject() const;
  Transform* parent() const;
  void SetParent(Transform* newParent, bool worldPositionStays = true);

  Affine2D LocalMatrix() const;
  Affine2D WorldMatrix() const;

  Vector3 position() const;
  void SetPosition(Vector3 world);
  // World rotation about z (sum of the chain).
  float worldRotationZ() const;
  void SetWorldRotationZ(float degrees);
  // Scale as seen in the world (product of the chain, per axis).
  Vector3 lossyScale() const;

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  GameObject* Find(std::string_view path) const;
  size_t childCount() const;
  Transform* GetChild(size_t index) const;

 protected:
  std::uint64_t DrawnDigest() const override;
};

// A UI rectangle: size and pivot on top of the placement. The rectangle in local coordinates
// spans x in [-pivot.x*w, (1-pivot.x)*w] and y in [-pivot.y*h, (1-pivot.y)*h]; y points up.
class RectTransform : public Transform {
 public:
  Vector2 sizeDelta{100, 100};
  Vector2 pivot{0.5f, 0.5f};

  struct Rect {
    float xMin, yMin, width, height;
    bool Contains(Vector2 p) const {
      return p.x >= xMin && p.x <= xMin + width && p.y >= yMin && p.y <= yMin + height;
    }
  };
  Rect rect() const {
    return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
  }
  Vector2 anchoredPosition() const { return {localPosition.x, localPosition.y}; }
  void SetAnchoredPosition(Vector2 p) {
    localPosition.x = p.x;
    localPosition.y = p.y;
  }
  // Is a world point inside this rectangle?
  bool ContainsWorldPoint(Vector2 world) const;
  // The world position of the rectangle's centre.
  Vector3 WorldCenter() const;

 protected:
  std::uint64_t DrawnDigest() const override;
};

}  // namespace engine
