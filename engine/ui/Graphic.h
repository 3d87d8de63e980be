#pragma once
// Something drawn on the canvas with a colour: the base of Image and Text. A graphic that is a
// raycast target receives pointer events (engine/input).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Redraw.h"

namespace engine {

class Graphic : public Component {
 public:
  Graphic() { WatchDrawnFields(); }
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

 protected:
  // The colour; Image and Text add their own drawn fields.
  std::uint64_t DrawnDigest() const override {
    Redraw::Digest d;
    return d.Add(color.r, color.g).Add(color.b, color.a).value();
  }
};

}  // namespace engine
