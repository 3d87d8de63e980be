#pragma once
// Turns its object's local Euler angles (degrees) from `from` to `to` whenever the object is
// enabled, the shortest way round. It always starts at `from`; with isPingPong it then goes back
// and forth, each leg waiting `delay` and lasting `duration`.
#include "widgets/TransformTween.h"

class TweenRotate : public TransformTween {
 public:
  static void Reflect(engine::Fields<TweenRotate>& f);

 protected:
  Leg PingPongLeg() const override;
  void Set(engine::Vector3 value) override;
  engine::Tween TweenTo(engine::Vector3 value, float seconds) override;
};
