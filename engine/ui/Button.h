#pragma once
// A clickable widget: a click on its object (engine/input) calls every listener of onClick. A
// template names handlers as "Class.Method"; the template loader binds them.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/input/PointerHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Button : public Behaviour,
               public IPointerClickHandler,
               public IPointerDownHandler,
               public IPointerUpHandler {
 public:
  bool interactable = true;
  Event<> onClick;
  // Pressed look: the target graphic is tinted while pressed.
  Color pressedTint{0.8f, 0.8f, 0.8f, 1.0f};

  void OnPointerClick(const PointerEventData& e) override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  bool isPressed() const { return pressed_; }

 private:
  bool pressed_ = false;
};

}  // namespace engine
