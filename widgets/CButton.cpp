#include "widgets/CButton.h"

ENGINE_REGISTER(CButton);

void CButton::Reflect(engine::Fields<CButton>& f) {
  // The button's fields as the button itself reads them.
  engine::TypeInfo button;
  engine::Fields<engine::Button> buttonFields(button);
  engine::Button::Reflect(buttonFields);
  for (const engine::FieldInfo& field : button.fields) {
    f.Custom(field.name.c_str(),
             [apply = field.apply](CButton& b, const nlohmann::json& v,
                                   const engine::FieldContext& ctx) { apply(b, v, ctx); });
  }
  f.Ref("aaa", &CButton::aaa);
}

void CButton::OnSelect(const engine::PointerEventData& e) {
  engine::Button::OnSelect(e);
  OnSelectCallback.Invoke();
}
