#pragma once
// A clickable widget: a click on its object (engine/input) calls every listener of onClick. A
// template names handlers as "Class.Method", bound when the button is built; a live copy of the
// button binds them again on itself.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/input/PointerHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

template <class T>
class Fields;

class Button : public Behaviour,
               public IPointerClickHandler,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public ISelectHandler,
               public IDeselectHandler {
 public:
  bool interactable = true;
  Event<> onClick;
  // Pressed look: the target graphic is tinted while pressed.
  Color pressedTint{0.8f, 0.8f, 0.8f, 1.0f};
  // A button that is not interactable is drawn with this tint and swallows its clicks.
  Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  void OnPointerClick(const PointerEventData& e) override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  // A press on the button selects it; a subclass that reports selection calls these first.
  void OnSelect(const PointerEventData& e) override;
  void OnDeselect(const PointerEventData& e) override;
  void OnDisable() override { pressed_ = false; }
  bool isPressed() const { return pressed_; }
  bool isSelected() const { return selected_; }
  // The tint the renderer multiplies the graphics of the button's object by.
  Color CurrentTint() const;

  // Binds a handler "Class.Method" to onClick. It runs on the nearest such behaviour on the
  // button's object or its parents (found at the first click), else on the first in the scene.
  // False for a handler no registered behaviour has.
  bool BindHandler(const std::string& handler);
  const std::vector<std::string>& boundHandlers() const { return boundHandlers_; }

  // Template fields: interactable, pressedTint, disabledTint, and onClick (a handler name
  // "Class.Method" or a list of them).
  static void Reflect(Fields<Button>& f);

 private:
  std::vector<std::string> boundHandlers_;
  bool pressed_ = false;
  bool selected_ = false;
};

}  // namespace engine
