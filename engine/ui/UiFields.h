#pragma once
// Field shapes shared by the widgets' template fields: an enabled flag behind a setter, and an
// enumeration written by its member's name ("MiddleCenter").
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/BehaviourRegistry.h"

namespace engine::ui_fields {

template <class T>
void Enabled(Fields<T>& f) {
  f.Custom(
      "enabled",
      [](T& t, const nlohmann::json& v, const FieldContext& ctx) {
        if (!v.is_boolean()) return ctx.Error("expected true or false");
        t.SetEnabled(v.get<bool>());
      },
      [](const T& from, T& to) { to.SetEnabled(from.enabled()); });
}

template <class E>
using EnumNames = std::vector<std::pair<const char*, E>>;

// The member named by text, or nothing (after an error naming the accepted names).
template <class E>
bool ReadEnum(const nlohmann::json& v, const EnumNames<E>& names, E& out, const FieldContext& ctx) {
  if (v.is_string()) {
    const std::string text = v.get<std::string>();
    for (const auto& [name, value] : names) {
      if (text == name) {
        out = value;
        return true;
      }
    }
  }
  std::string accepted;
  for (const auto& [name, value] : names)
    accepted += (accepted.empty() ? "" : ", ") + std::string(name);
  ctx.Error("expected one of " + accepted);
  return false;
}

template <class T, class E>
void Enum(Fields<T>& f, const char* name, std::type_identity_t<E T::*> member, EnumNames<E> names) {
  f.Custom(
      name, member,
      [member, names = std::move(names)](T& t, const nlohmann::json& v, const FieldContext& ctx) {
        ReadEnum(v, names, t.*member, ctx);
      });
}

}  // namespace engine::ui_fields
