/*
 * Applies the shared tween to local scale, while the base class starts, repeats and stops the
 * runs.
 */
#include "widgets/TweenScale.h"

#include "engine/core/Transform.h"

ENGINE_REGISTER(TweenScale);

void TweenScale::Reflect(engine::Fields<TweenScale>& f) {
  ReflectShared(f);
  f.Float("pingPongSpeed", &TweenScale::pingPongSpeed);
}

TransformTween::Leg TweenScale::PingPongLeg() const {
  // With 2 each leg lasts 2 seconds, with 0 it lasts 1; delay and duration count only without
  // isPingPong.
  return {pingPongSpeed == 0 ? 1.0f : pingPongSpeed, 0.0f, false};
}

void TweenScale::Set(engine::Vector3 value) {
  transform()->localScale = value;
}

engine::Tween TweenScale::TweenTo(engine::Vector3 value, float seconds) {
  return engine::Tween::Scale(transform(), value, seconds);
}
