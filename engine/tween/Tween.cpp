/*
 * Turns each factory call into a TweenState, hands it to the runner through Make and keeps only
 * the id that comes back. Setters, Kill and IsActive look the state up by that id on each call, so
 * they do nothing once the runner has let the tween go. Setters return the same Tween, so calls
 * can be chained.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"

namespace engine {

Tween Tween::Make(Component* target, TweenProperty property, TweenState::Values to,
                  float duration) {
  // A default Tween has slot -1, for which Find returns null, so setters chained onto a null
  // target do nothing.
  if (!target) return Tween();
  return Tween(Tweens::Add(TweenState(*target, property, to, duration)));
}

Tween Tween::Move(Handle<Transform> target, Vector3 world, float duration) {
  return Make(target.get(), TweenProperty::Position, {world.x, world.y, world.z, 0}, duration);
}

Tween Tween::MoveX(Handle<Transform> target, float worldX, float duration) {
  // A one-axis value sits in entry 0 whichever axis it drives; Write puts it on the right one.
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
  // Negative, infinite and NaN delays become 0. Advance subtracts the delay on every step, so
  // changing it after the start shifts the progress.
  if (TweenState* state = Tweens::Find(id_))
    state->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenState* state = Tweens::Find(id_)) state->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (TweenState* state = Tweens::Find(id_)) {
    // Negative counts become -1 and 0 becomes 1: -5 gives -1, 3 stays 3.
    state->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    state->loopType = type;
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  // Begin reads this flag once, so a change after the start has no effect on the run.
  if (TweenState* state = Tweens::Find(id_)) state->relative = relative;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  // Replaces an earlier callback; a tween that has ended takes none.
  Tweens::SetCompletion(id_, std::move(callback));
  return *this;
}

void Tween::Kill(bool complete) {
  Tweens::Stop(id_, complete);
}

bool Tween::IsActive() const {
  const TweenState* state = Tweens::Find(id_);
  // An ended tween can still be found until the runner compacts its array, and one whose target
  // was destroyed stays active until its next step, hence three checks.
  return state && state->active && state->target;
}

}  // namespace engine
