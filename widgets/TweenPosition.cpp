/*
 * Applies the shared tween to local position: the base class decides when runs start and repeat,
 * and calls these overrides to time and move them.
 */
#include "widgets/TweenPosition.h"

#include "engine/core/Transform.h"

ENGINE_REGISTER(TweenPosition);

void TweenPosition::Reflect(engine::Fields<TweenPosition>& f) {
  ReflectShared(f);
  f.Float("pingPongSpeed", &TweenPosition::pingPongSpeed);
}

TransformTween::Leg TweenPosition::PingPongLeg() const {
  // Seconds per leg, so a larger value moves slower; delay and duration are ignored here, and the
  // first leg starts from the current position.
  return {pingPongSpeed == 0 ? 1.0f : pingPongSpeed, 0.0f, false};
}

void TweenPosition::Set(engine::Vector3 value) {
  transform()->localPosition = value;
}

engine::Tween TweenPosition::TweenTo(engine::Vector3 value, float seconds) {
  return engine::Tween::LocalMove(transform(), value, seconds);
}
