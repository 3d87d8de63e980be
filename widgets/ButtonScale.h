#pragma once
// Shrinks a button to minScale while it is held and brings it back to its own scale on release.
// Its own scale (maxScale) is read on its first frame, which is also when it starts listening:
// it takes presses through the object's pointer relay (EventListener), adding a hit box when the
// object has none, so a click on it sounds like any relayed click.
#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class ButtonScale : public engine::Behaviour {
 public:
  float minScale = 0.8f;
  engine::Vector3 maxScale{1, 1, 1};
  float time = 0.2f;  // seconds to shrink or to grow back

  void OnPressDown();
  void OnPressUp();

  void Start() override;
  void OnDisable() override;

  static void Reflect(engine::Fields<ButtonScale>& f);

 private:
  void ScaleTo(engine::Vector3 scale);

  bool held_ = false;
  engine::Tween press_;  // the shrink or grow under way
};
