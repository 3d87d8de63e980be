#include "engine/ui/Button.h"

#include "engine/ui/UiFields.h"

namespace engine {

void Button::OnPointerDown(const PointerEventData&) {
  pressed_ = interactable;
}

void Button::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
}

void Button::OnPointerClick(const PointerEventData&) {
  if (!interactable || !isActiveAndEnabled()) return;
  onClick.Invoke();
}

void Button::OnSelect(const PointerEventData&) {
  selected_ = true;
}

void Button::OnDeselect(const PointerEventData&) {
  selected_ = false;
}

Color Button::CurrentTint() const {
  if (!interactable) return disabledTint;
  if (pressed_) return pressedTint;
  return Color{1, 1, 1, 1};
}

void Button::Reflect(Fields<Button>& f) {
  f.Bool("interactable", &Button::interactable)
      .ColorField("pressedTint", &Button::pressedTint)
      .ColorField("disabledTint", &Button::disabledTint);
}

}  // namespace engine
