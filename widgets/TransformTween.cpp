#include "widgets/TransformTween.h"

#include "engine/core/Redraw.h"
#include "engine/core/Transform.h"

void TransformTween::Kill() {
  engine::Tween::Kill(transform());
}

void TransformTween::OnEnable() {
  // Running for as long as it is enabled, it is decoration: a calm window shows it at a lower
  // frame rate.
  if (isRepeat || isPingPong) engine::Redraw::SetAmbient(*transform(), true);
  Play();
}

void TransformTween::OnDisable() {
  engine::Redraw::SetAmbient(*transform(), false);
  Kill();
}

void TransformTween::Play() {
  if (isPingPong) {
    if (PingPongLeg().jumpToFromFirst) Set(from);
    PingPong(from, to);
    return;
  }
  Set(from);
  TweenTo(to, duration).SetDelay(delay).OnComplete([self = SelfAs<TransformTween>()] {
    if (self && self->isActiveAndEnabled() && self->isRepeat) self->Play();
  });
}

void TransformTween::PingPong(engine::Vector3 a, engine::Vector3 b) {
  const Leg leg = PingPongLeg();
  TweenTo(b, leg.seconds).SetDelay(leg.delay).OnComplete([self = SelfAs<TransformTween>(), a, b] {
    if (self && self->isActiveAndEnabled()) self->PingPong(b, a);
  });
}
