#pragma once
// The behaviour registry: every component type a template may name, with the fields a template
// may set and the button handlers it may call. Wiring is data, as in an engine editor.
//
//   class TankStage : public engine::Behaviour {
//    public:
//     static void Reflect(engine::Fields<TankStage>& f) {
//       f.Int("stageIndex", &TankStage::stageIndex).Ref("tankRoot", &TankStage::tankRoot);
//       f.Handler("OnBtnSell", &TankStage::OnBtnSell);
//     }
//   };
//   ENGINE_REGISTER(TankStage);   // in TankStage.cpp
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

// What a field setter gets besides the value: where it is (for error lines) and how to find
// objects by path inside the template instance being built.
struct FieldContext {
  std::string source;          // "Prefabs/FightUI/FightUI"
  std::string location;        // object path inside the template, and the field
  GameObject* root = nullptr;  // the instance's root
  GameObject* self = nullptr;  // the object carrying the component
  // Finds an object by path inside the instance ("" or "." is the root; "A/B" from the root).
  GameObject* Resolve(std::string_view path) const;
  // Reports a bad value: "<source>: <location>: <message>".
  void Error(std::string_view message) const;
};

// Parses the common value shapes; each reports through ctx and returns false when the value is
// not of the shape.
bool ReadInt(const nlohmann::json& v, int& out, const FieldContext& ctx);
bool ReadVector3(const nlohmann::json& v, Vector3& out, const FieldContext& ctx);
bool ReadVector2(const nlohmann::json& v, Vector2& out, const FieldContext& ctx);
bool ReadColor(const nlohmann::json& v, Color& out, const FieldContext& ctx);

// The objects and components of a live copy, original to copy: a reference into the copied
// subtree is pointed at the copy's own object; one outside it keeps its target.
class CopyMap {
 public:
  void Add(const Object* original, Object* copy) { map_[original] = copy; }
  Object* Find(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  template <class U>
  Handle<U> Remap(const Handle<U>& original) const {
    U* target = original.get();
    if (!target) return original;
    Object* copy = Find(target);
    return copy ? Handle<U>(dynamic_cast<U*>(copy)) : original;
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

struct FieldInfo {
  std::string name;
  // References are set after the whole instance exists, in a second pass.
  bool isReference = false;
  std::function<void(Component&, const nlohmann::json&, const FieldContext&)> apply;
  // Gives a live copy the field's value as the original has it now.
  std::function<void(const Component& from, Component& to, const CopyMap&)> copy;
};

struct HandlerInfo {
  std::string name;
  std::function<void(Component&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type{typeid(void)};
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<HandlerInfo> handlers;
  const FieldInfo* FindField(std::string_view fieldName) const;
  const HandlerInfo* FindHandler(std::string_view handlerName) const;
};

template <class T>
class Fields {
 public:
  explicit Fields(TypeInfo& info) : info_(info) {}

  Fields& Int(const char* name, int T::*member) {
    return Value(name, member, [member](T& t, const nlohmann::json& v, const FieldContext& ctx) {
      ReadInt(v, t.*member, ctx);
    });
  }
  Fields& Float(const char* name, float T::*member) {
    return Value(name, member, [member](T& t, const nlohmann::json& v, const FieldContext& ctx) {
      if (!v.is_number()) return ctx.Error("expected a number");
      t.*member = v.get<float>();
    });
  }
  Fields& Bool(const char* name, bool T::*member) {
    return Value(name, member, [member](T& t, const nlohmann::json& v, const FieldContext& ctx) {
      if (!v.is_boolean()) return ctx.Error("expected true or false");
      t.*member = v.get<bool>();
    });
  }
  Fields& String(const char* name, std::string T::*member) {
    return Value(name, member, [member](T& t, const nlohmann::json& v, const FieldContext& ctx) {
      if (!v.is_string()) return ctx.Error("expected a text");
      t.*member = v.get<std::string>();
    });
  }
  Fields& Vec3(const char* name, Vector3 T::*member) {
    return Value(name, member, [member](T& t, const nlohmann::json& v, const FieldContext& ctx) {
      ReadVector3(v, t.*member, ctx);
    });
  }
  Fields& Vec2(const char* name, Vector2 T::*member) {
    return Value(name, member, [member](T& t, const nlohmann::json& v, const FieldContext& ctx) {
      ReadVector2(v, t.*member, ctx);
    });
  }
  Fields& ColorField(const char* name, engine::Color T::*member) {
    return Value(name, member, [member](T& t, const nlohmann::json& v, const FieldContext& ctx) {
      ReadColor(v, t.*member, ctx);
    });
  }
  Fields& IntList(const char* name, std::vector<int> T::*member) {
    return Value(name, member, [member](T& t, const nlohmann::json& v, const FieldContext& ctx) {
      if (!v.is_array()) return ctx.Error("expected a list of integers");
      (t.*member).clear();
      for (const auto& e : v) {
        int n = 0;
        if (!ReadInt(e, n, ctx)) return;
        (t.*member).push_back(n);
      }
    });
  }
  Fields& StringList(const char* name, std::vector<std::string> T::*member) {
    return Value(name, member, [member](T& t, const nlohmann::json& v, const FieldContext& ctx) {
      if (!v.is_array()) return ctx.Error("expected a list of texts");
      (t.*member).clear();
      for (const auto& e : v) {
        if (!e.is_string()) return ctx.Error("expected a list of texts");
        (t.*member).push_back(e.get<std::string>());
      }
    });
  }
  // A reference by path inside the template: to an object, or to a component on it.
  template <class U>
  Fields& Ref(const char* name, Handle<U> T::*member) {
    Reference(name, [member](T& t, const nlohmann::json& v, const FieldContext& ctx) {
      t.*member = ResolveRef<U>(v, ctx);
    });
    return Copied([member](const T& from, T& to, const CopyMap& map) {
      to.*member = map.Remap(from.*member);
    });
  }
  template <class U>
  Fields& RefList(const char* name, std::vector<Handle<U>> T::*member) {
    Reference(name, [member](T& t, const nlohmann::json& v, const FieldContext& ctx) {
      if (!v.is_array()) return ctx.Error("expected a list of object paths");
      (t.*member).clear();
      for (const auto& e : v) (t.*member).push_back(ResolveRef<U>(e, ctx));
    });
    return Copied([member](const T& from, T& to, const CopyMap& map) {
      (to.*member).clear();
      for (const auto& h : from.*member) (to.*member).push_back(map.Remap(h));
    });
  }
  // Any other shape of value (sprites, audio clips, enums): the setter parses it into the
  // member, which a live copy copies as it is.
  template <class M>
  Fields& Custom(const char* name, M T::*member,
                 std::function<void(T&, const nlohmann::json&, const FieldContext&)> apply) {
    return Value(name, member, std::move(apply));
  }
  // A value behind a setter: copy gives a live copy the original's value.
  Fields& Custom(const char* name,
                 std::function<void(T&, const nlohmann::json&, const FieldContext&)> apply,
                 std::function<void(const T& from, T& to)> copy) {
    Value(name, std::move(apply));
    return Copied(
        [copy = std::move(copy)](const T& from, T& to, const CopyMap&) { copy(from, to); });
  }
  // The fields and handlers of a base class, as the base reads them.
  template <class B>
  requires std::is_base_of_v<B, T> Fields& Inherit() {
    TypeInfo base;
    Fields<B> fields(base);
    B::Reflect(fields);
    for (auto& field : base.fields) info_.fields.push_back(std::move(field));
    for (auto& handler : base.handlers) info_.handlers.push_back(std::move(handler));
    return *this;
  }
  Fields& Handler(const char* name, void (T::*method)()) {
    info_.handlers.push_back({name, [method](Component& c) { (static_cast<T&>(c).*method)(); }});
    return *this;
  }

 private:
  template <class U>
  static Handle<U> ResolveRef(const nlohmann::json& v, const FieldContext& ctx) {
    if (v.is_null()) return {};
    if (!v.is_string()) {
      ctx.Error("expected an object path");
      return {};
    }
    GameObject* target = ctx.Resolve(v.get<std::string>());
    if (!target) {
      ctx.Error("no object at path '" + v.get<std::string>() + "'");
      return {};
    }
    if constexpr (std::is_same_v<U, GameObject>) {
      return Handle<U>(target);
    } else {
      U* component = target->GetComponent<U>();
      if (!component) ctx.Error("object '" + v.get<std::string>() + "' has no such component");
      return Handle<U>(component);
    }
  }
  Fields& Value(const char* name,
                std::function<void(T&, const nlohmann::json&, const FieldContext&)> apply) {
    info_.fields.push_back({name,
                            false,
                            [apply](Component& c, const nlohmann::json& v,
                                    const FieldContext& ctx) { apply(static_cast<T&>(c), v, ctx); },
                            {}});
    return *this;
  }
  template <class M>
  Fields& Value(const char* name, M T::*member,
                std::function<void(T&, const nlohmann::json&, const FieldContext&)> apply) {
    Value(name, std::move(apply));
    return Copied([member](const T& from, T& to, const CopyMap&) { to.*member = from.*member; });
  }
  // How a live copy gets the field just added.
  Fields& Copied(std::function<void(const T&, T&, const CopyMap&)> copy) {
    info_.fields.back().copy = [copy = std::move(copy)](const Component& from, Component& to,
                                                        const CopyMap& map) {
      copy(static_cast<const T&>(from), static_cast<T&>(to), map);
    };
    return *this;
  }
  Fields& Reference(const char* name,
                    std::function<void(T&, const nlohmann::json&, const FieldContext&)> apply) {
    Value(name, std::move(apply));
    info_.fields.back().isReference = true;
    return *this;
  }
  TypeInfo& info_;
};

class BehaviourRegistry {
 public:
  template <class T>
  static void Register(const char* name) {
    TypeInfo info;
    info.name = name;
    info.type = std::type_index(typeid(T));
    info.create = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (requires(Fields<T> & f) { T::Reflect(f); }) {
      Fields<T> f(info);
      T::Reflect(f);
    }
    Add(std::move(info));
  }
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(const std::type_info& type);
  // The registered name of a type, or its C++ name when it is not registered.
  static std::string NameOf(const std::type_info& type);
  static std::unique_ptr<Component> Create(std::string_view name);

 private:
  static void Add(TypeInfo info);
};

template <class T>
struct Registration {
  explicit Registration(const char* name) { BehaviourRegistry::Register<T>(name); }
};

}  // namespace engine

#define ENGINE_REGISTER(Type) \
  static const ::engine::Registration<Type> engineRegistration_##Type(#Type)
