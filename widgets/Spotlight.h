#pragma once
// A dimmer over the whole screen with one lit hole in it, for a guide step: the board shows
// through the hole as it is, and everything else is darkened. The hole is a rounded rectangle (a
// circle or a pill by default, its corners half its smaller side). The dimmer is made of plain
// colour bands only, one row of bands per unit of height along the rounded ends, because plain
// bands that meet in the canvas meet in the window at every size: no seam, no doubled edge. The
// bands are built when the step is first shown.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
template <class T>
class Fields;
}

class Spotlight : public engine::Behaviour {
 public:
  // The hole's centre and size, in this object's local units.
  engine::Vector2 holeCenter{0, 0};
  engine::Vector2 holeSize{200, 200};
  // The radius of its corners; below 0, half its smaller side (round ends).
  float radius = -1;
  engine::Color color{0, 0, 0, 200 / 255.0f};
  // How far the dimmer reaches from the hole on every side: past the screen at any window shape.
  float reach = 4000;

  void Awake() override { Build(); }

  // The corner radius used, after the default and the hole's size are applied.
  float CornerRadius() const;
  // Whether a local point is lit (inside the hole).
  bool IsLit(engine::Vector2 local) const;

  static void Reflect(engine::Fields<Spotlight>& f);

 private:
  void Build();
  void Band(float left, float bottom, float right, float top);
  bool built_ = false;
};
