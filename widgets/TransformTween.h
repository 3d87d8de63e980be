#pragma once
// What the editor-placed move, rotate and scale tweens share: whenever the object is enabled they
// run one local property of its transform from `from` to `to` (again and again with isRepeat), or
// back and forth between the two with isPingPong, until the object is disabled. TweenPosition,
// TweenRotate and TweenScale say which property and how a back-and-forth leg is timed.
#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class TransformTween : public engine::Behaviour {
 public:
  engine::Vector3 from;
  engine::Vector3 to;
  float delay = 0;
  float duration = 1;
  bool isRepeat = false;
  bool isPingPong = false;

  // Stops every tween of the object's transform where it is, without completing them.
  void Kill();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // How one leg of the back-and-forth runs.
  struct Leg {
    float seconds;
    float delay;
    bool jumpToFromFirst;  // on enable, set the property to `from` before the first leg
  };
  virtual Leg PingPongLeg() const = 0;
  virtual void Set(engine::Vector3 value) = 0;
  virtual engine::Tween TweenTo(engine::Vector3 value, float seconds) = 0;

  // One leg from where the property is to b, then the next one back to a, for as long as the
  // component stays enabled.
  void PingPong(engine::Vector3 a, engine::Vector3 b);

  // The fields the three components share, in the order the editor shows them.
  template <class T>
  static void ReflectShared(engine::Fields<T>& f) {
    f.Vec3("from", &T::from)
        .Vec3("to", &T::to)
        .Float("delay", &T::delay)
        .Float("duration", &T::duration)
        .Bool("isRepeat", &T::isRepeat)
        .Bool("isPingPong", &T::isPingPong);
  }

 private:
  void Play();
};
