#include "widgets/TweenRotate.h"

#include "engine/core/Transform.h"

ENGINE_REGISTER(TweenRotate);

void TweenRotate::Reflect(engine::Fields<TweenRotate>& f) {
  ReflectShared(f);
}

TransformTween::Leg TweenRotate::PingPongLeg() const {
  return {duration, delay, true};
}

void TweenRotate::Set(engine::Vector3 value) {
  transform()->localEulerAngles = value;
}

// The tween library turns each axis the shortest way to its target angle.
engine::Tween TweenRotate::TweenTo(engine::Vector3 value, float seconds) {
  return engine::Tween::Rotate(transform(), value, seconds);
}
