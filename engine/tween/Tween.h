#pragma once
// The tween library: one property of one target from its value when the tween starts (after its
// delay) to a target value over a duration, eased (OutQuad unless told otherwise), with loops
// and a completion callback that runs once.
//
//   engine::Tween::Scale(coin, 1.5f, 0.1f).OnComplete([coin = Handle<Transform>(coin)] {
//     if (coin) engine::Tween::Scale(coin, 1.0f, 0.1f);
//   });
//   engine::Tween::Move(bullet, target->position(), 0.3f).SetEase(engine::Ease::InSine);
//   engine::Tween::Kill(stopButton->transform());   // stops, never completes
//
// Tweens run in the frame loop's tween phase with game time, from the frame after the one that
// made them: one made at game time T with duration D ends at T + delay + D. A tween whose target
// is destroyed ends quietly, without its callback. The factories take targets as pointers or
// handles; a null target gives a tween that is not active.
#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenState.h"

namespace engine {

class Component;
class GameObject;
class Graphic;
class Transform;

class Tween {
 public:
  Tween() = default;

  // World position; one world axis.
  static Tween Move(Handle<Transform> target, Vector3 world, float duration);
  static Tween MoveX(Handle<Transform> target, float worldX, float duration);
  static Tween MoveY(Handle<Transform> target, float worldY, float duration);
  // Local position; one local axis (the others stay free for anyone else to change).
  static Tween LocalMove(Handle<Transform> target, Vector3 local, float duration);
  static Tween LocalMoveX(Handle<Transform> target, float x, float duration);
  static Tween LocalMoveY(Handle<Transform> target, float y, float duration);
  static Tween LocalMoveZ(Handle<Transform> target, float z, float duration);
  // Local scale; a single number scales every axis to it.
  static Tween Scale(Handle<Transform> target, Vector3 scale, float duration);
  static Tween Scale(Handle<Transform> target, float scale, float duration);
  // Local Euler angles in degrees, each axis the shortest way round (350 to 10 turns +20);
  // relative rotations turn by exactly the amount given.
  static Tween Rotate(Handle<Transform> target, Vector3 euler, float duration);
  // Colour (with alpha) of an image or a text; Fade changes the alpha only.
  static Tween Color(Handle<Graphic> target, engine::Color color, float duration);
  static Tween Fade(Handle<Graphic> target, float alpha, float duration);

  // Stops, without completing, every tween of a component (a transform, an image, a text), or
  // of every component of an object. Returns how many were stopped.
  static int Kill(const Component* target);
  static int Kill(const GameObject* object);
  template <class T>
  static int Kill(const Handle<T>& target) {
    return Kill(target.get());
  }

  // Seconds to wait before starting; the start value is read when the wait is over.
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  // Runs in all (-1: for ever); each run starts over from the start value or comes back.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The target value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // Called once when the tween ends by itself (or is killed with complete).
  Tween& OnComplete(std::function<void()> callback);

  // Stops this tween; with complete, it jumps to its final value and calls its callback.
  void Kill(bool complete = false);
  bool IsActive() const;

 private:
  friend class Sequence;
  static Tween Make(Component* target, TweenProperty property, TweenState::Values to,
                    float duration);
  explicit Tween(TweenId id) : id_(id) {}
  TweenId id_;
};

}  // namespace engine
