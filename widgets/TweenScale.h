#pragma once
// Runs its object's local scale from `from` to `to` whenever the object is enabled; with
// isPingPong it goes back and forth instead, each leg taking pingPongSpeed seconds (0 means one
// second), without delay and starting from where it stands.
#include "widgets/TransformTween.h"

class TweenScale : public TransformTween {
 public:
  float pingPongSpeed = 0;

  // Starts the back-and-forth between two scales: first to b, then back to a, and so on.
  void PlayPingPong(engine::Vector3 a, engine::Vector3 b) { PingPong(a, b); }

  static void Reflect(engine::Fields<TweenScale>& f);

 protected:
  Leg PingPongLeg() const override;
  void Set(engine::Vector3 value) override;
  engine::Tween TweenTo(engine::Vector3 value, float seconds) override;
};
