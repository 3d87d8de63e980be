#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"

namespace engine {

Tween Tween::Make(Component* target, TweenProperty property, TweenState::Values to,
                  float duration) {
  if (!target) return Tween();
  auto state = std::make_shared<TweenState>(*target, property, to, duration);
  Tweens::Add(state);
  return Tween(std::move(state));
}

Tween Tween::Move(Handle<Transform> target, Vector3 world, float duration) {
  return Make(target.get(), TweenProperty::Position, {world.x, world.y, world.z, 0}, duration);
}

Tween Tween::MoveX(Handle<Transform> target, float worldX, float duration) {
  return Make(target.get(), TweenProperty::PositionX, {worldX, 0, 0, 0}, duration);
}

Tween Tween::MoveY(Handle<Transform> target, float worldY, float duration) {
  return Make(target.get(), TweenProperty::PositionY, {worldY, 0, 0, 0}, duration);
}

Tween Tween::LocalMove(Handle<Transform> target, Vector3 local, float duration) {
  return Make(target.get(), TweenProperty::LocalPosition, {local.x, local.y, local.z, 0}, duration);
}

Tween Tween::LocalMoveX(Handle<Transform> target, float x, float duration) {
  return Make(target.get(), TweenProperty::LocalPositionX, {x, 0, 0, 0}, duration);
}

Tween Tween::LocalMoveY(Handle<Transform> target, float y, float duration) {
  return Make(target.get(), TweenProperty::LocalPositionY, {y, 0, 0, 0}, duration);
}

Tween Tween::LocalMoveZ(Handle<Transform> target, float z, float duration) {
  return Make(target.get(), TweenProperty::LocalPositionZ, {z, 0, 0, 0}, duration);
}

Tween Tween::Scale(Handle<Transform> target, Vector3 scale, float duration) {
  return Make(target.get(), TweenProperty::LocalScale, {scale.x, scale.y, scale.z, 0}, duration);
}

Tween Tween::Scale(Handle<Transform> target, float scale, float duration) {
  return Scale(std::move(target), Vector3{scale, scale, scale}, duration);
}

Tween Tween::Rotate(Handle<Transform> target, Vector3 euler, float duration) {
  return Make(target.get(), TweenProperty::LocalEulerAngles, {euler.x, euler.y, euler.z, 0},
              duration);
}

Tween Tween::Color(Handle<Graphic> target, engine::Color color, float duration) {
  return Make(target.get(), TweenProperty::Color, {color.r, color.g, color.b, color.a}, duration);
}

Tween Tween::Fade(Handle<Graphic> target, float alpha, float duration) {
  return Make(target.get(), TweenProperty::Alpha, {alpha, 0, 0, 0}, duration);
}

int Tween::Kill(const Component* target) {
  return Tweens::KillTarget(target);
}

int Tween::Kill(const GameObject* object) {
  return Tweens::KillObject(object);
}

Tween& Tween::SetDelay(float seconds) {
  if (state_) state_->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (state_) {
    state_->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    state_->loopType = type;
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (state_) state_->relative = relative;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (state_ && state_->active) state_->onComplete = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) {
  if (state_ && state_->Stop(complete)) TweenState::RunCompletion(state_->TakeCompletion());
}

bool Tween::IsActive() const {
  return state_ && state_->active && state_->TargetComponent();
}

}  // namespace engine
