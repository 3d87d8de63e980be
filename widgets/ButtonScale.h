#pragma once
// Shrinks a button to minScale while it is held and brings it back to its own scale on release.
// Its own scale (maxScale) is read on its first frame, which is also when it starts listening:
// it takes presses through its object's hit box, adding one when the object has none.
#include "engine/assets/BehaviourRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/input/PointerHandlers.h"
#include "engine/tween/Tween.h"

class ButtonScale : public engine::Behaviour,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
 public:
  float minScale = 0.8f;
  engine::Vector3 maxScale{1, 1, 1};
  float time = 0.2f;  // seconds to shrink or to grow back

  void OnPressDown();
  void OnPressUp();

  void Start() override;
  void OnDisable() override;
  void OnPointerDown(const engine::PointerEventData&) override;
  void OnPointerUp(const engine::PointerEventData&) override;

  static void Reflect(engine::Fields<ButtonScale>& f);

 private:
  // Presses count once the first frame has hooked them up, and only while the hit box is on.
  bool Listening() const;
  void ScaleTo(engine::Vector3 scale);

  bool hooked_ = false;
  bool held_ = false;
  engine::Tween press_;  // the shrink or grow under way
};
