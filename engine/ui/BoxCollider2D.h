#pragma once
// A rectangular hit box: while enabled, its object receives pointer events (engine/input) over
// the box. The box follows the object's rectangle unless given a size; its centre is the
// rectangle's centre moved by offset.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

template <class T>
class Fields;

class BoxCollider2D : public Component {
 public:
  std::optional<Vector2> size;  // none: the rectangle's size
  Vector2 offset;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // The box in the rectangle's local coordinates.
  RectTransform::Rect LocalBox() const;

  static void Reflect(Fields<BoxCollider2D>& f);  // for templates

 private:
  bool enabled_ = true;
};

}  // namespace engine
