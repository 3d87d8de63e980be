/*
 * Turns pointer events into onClick calls and ties handler names from templates to components.
 * Reflect hands each name to BindHandler, which looks up the type and function at once but leaves
 * the search for the target component to a click. The press state kept by the pointer events
 * decides the tint and plays no part in whether a click counts.
 */
#include "engine/ui/Button.h"

#include <memory>
#include <typeindex>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/ui/UiFields.h"

namespace engine {

namespace {
// The component a named handler runs on: first on the button's object and its parents, then
// anywhere in the scene.
Component* FindHandlerTarget(GameObject* from, const TypeInfo& type) {
  auto ofType = [&type](const GameObject& o) -> Component* {
    for (const auto& c : o.components()) {
      const Component& component = *c;  // a reference: typeid evaluates no call
      // The exact dynamic type must match: a component of a subclass is passed over.
      if (std::type_index(typeid(component)) == type.type) return c.get();
    }
    return nullptr;
  };
  for (GameObject* o = from; o; o = o->parent()) {
    if (Component* c = ofType(*o)) return c;
  }
  Component* found = nullptr;
  Scene::Current().ForEach([&](GameObject& o) {
    // The callback cannot end the walk, so this test keeps the first match.
    if (!found) found = ofType(o);
  });
  return found;
}
}  // namespace

bool Button::BindHandler(const std::string& handler) {
  size_t dot = handler.find('.');
  // "Shop.Open" splits at the first dot into type "Shop" and method "Open"; a name without a dot
  // finds no type and is refused below.
  const TypeInfo* type =
      dot == std::string::npos ? nullptr : BehaviourRegistry::Find(handler.substr(0, dot));
  const HandlerInfo* info = type ? type->FindHandler(handler.substr(dot + 1)) : nullptr;
  if (!info) return false;
  boundHandlers_.push_back(handler);
  // The listener's captures are const, so the found target is kept behind a shared pointer, where
  // it can be set later.
  auto target = std::make_shared<Handle<Component>>();
  Handle<Button> self(this);
  onClick.AddListener([self, target, type, call = info->call, handler] {
    // While the handle is empty each click searches again, so a target that joins the scene later
    // is still found.
    if (!*target && self) *target = Handle<Component>(FindHandlerTarget(self->gameObject(), *type));
    if (Component* c = target->get()) {
      call(*c);
    } else {
      Log::Warning("no " + type->name + " in the scene for handler '" + handler + "'");
    }
  });
  return true;
}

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
  // Comes before the pressed test because interactable can be turned off in the middle of a press,
  // with pressed_ still true.
  if (!interactable) return disabledTint;
  if (pressed_) return pressedTint;
  return Color{1, 1, 1, 1};
}

void Button::Reflect(Fields<Button>& f) {
  f.Bool("interactable", &Button::interactable)
      .ColorField("pressedTint", &Button::pressedTint)
      .ColorField("disabledTint", &Button::disabledTint)
      .Custom(
          "onClick",
          [](Button& b, const nlohmann::json& v, const FieldContext& ctx) {
            auto bind = [&](const nlohmann::json& name) {
              if (!name.is_string())
                return ctx.Error("expected \"Class.Method\", not " + name.dump());
              if (!b.BindHandler(name.get<std::string>()))
                ctx.Error("unknown handler '" + name.get<std::string>() + "'");
            };
            if (v.is_array()) {
              for (const auto& name : v) bind(name);
            } else if (v.is_string()) {
              bind(v);
            } else {
              ctx.Error("expected \"Class.Method\" or a list of them");
            }
          },
          [](const Button& from, Button& to) {
            // The listeners of the source hold a handle to the source button, so the copy binds
            // the names anew and searches from its own object.
            for (const auto& handler : from.boundHandlers()) to.BindHandler(handler);
          });
}

}  // namespace engine
