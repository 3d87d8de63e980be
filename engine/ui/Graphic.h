#pragma once
// Something drawn on the canvas with a colour: the base of Image and Text. A graphic that is a
// raycast target receives pointer events (engine/input).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
};

}  // namespace engine
