#include "widgets/CButton.h"

ENGINE_REGISTER(CButton);

void CButton::Reflect(engine::Fields<CButton>& f) {
  // The button's fields as the button itself reads them.
  f.Inherit<engine::Button>().Ref("aaa", &CButton::aaa);
}

void CButton::OnSelect(const engine::PointerEventData& e) {
  engine::Button::OnSelect(e);
  OnSelectCallback.Invoke();
}
