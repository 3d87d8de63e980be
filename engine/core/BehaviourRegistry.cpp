/*
 * Maps type names to the TypeInfo that creates and describes components, and reads JSON values
 * into engine types. Registration fills two maps, by name and by C++ type; a lookup by type first
 * finds the name, then goes through the name map. Lookups register the engine's own types first.
 * The readers return false and report through the FieldContext on a bad value, leaving the output
 * as it was.
 */
#include "engine/core/BehaviourRegistry.h"

#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>

#include "engine/platform/Log.h"

namespace engine {

void RegisterUiTypes();
void RegisterAudioTypes();

namespace {
struct RegistryData {
  std::map<std::string, TypeInfo, std::less<>> byName;
  std::unordered_map<std::type_index, std::string> nameByType;
};
// Built on first call, so a registration that runs during static initialisation finds the maps
// ready.
RegistryData& Data() {
  static RegistryData data;
  return data;
}
// Engine widgets live in a static library, where self-registering statics would be dropped:
// they are registered explicitly, once, on first use.
void EnsureEngineTypes() {
  static bool done = false;
  if (done) return;
  // Set before the calls, so a lookup made while registering returns at once instead of starting
  // the registration again.
  done = true;
  RegisterUiTypes();
  RegisterAudioTypes();
}
}  // namespace

GameObject* FieldContext::Resolve(std::string_view path) const {
  if (!root) return nullptr;
  if (path.empty() || path == ".") return root;
  return root->Find(path);
}

void FieldContext::Error(std::string_view message) const {
  Log::Warning(source + ": " + location + ": " + std::string(message));
}

bool ReadInt(const nlohmann::json& v, int& out, const FieldContext& ctx) {
  if (!v.is_number_integer()) {
    ctx.Error("expected an integer");
    return false;
  }
  // A value past the 32-bit range would otherwise wrap silently into some other number.
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  // Unsigned values are compared as unsigned: 18446744073709551615 read as a signed 64-bit number
  // would become -1 and pass the range check.
  bool inRange = v.is_number_unsigned()
                     ? v.get<std::uint64_t>() <= kMax
                     : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                           v.get<std::int64_t>() <= std::numeric_limits<int>::max();
  if (!inRange) {
    ctx.Error("expected an integer from -2147483648 to 2147483647");
    return false;
  }
  out = static_cast<int>(v.get<std::int64_t>());
  return true;
}

bool ReadVector3(const nlohmann::json& v, Vector3& out, const FieldContext& ctx) {
  if (v.is_number()) {
    float s = v.get<float>();
    out = {s, s, s};
    return true;
  }
  if (!v.is_array() || v.size() < 2 || v.size() > 3) {
    ctx.Error("expected [x, y] or [x, y, z]");
    return false;
  }
  for (const auto& e : v) {
    if (!e.is_number()) {
      ctx.Error("expected numbers in [x, y, z]");
      return false;
    }
  }
  // Two numbers keep the z already in out: [1, 2] over (0, 0, 5) gives (1, 2, 5).
  out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : out.z};
  return true;
}

bool ReadVector2(const nlohmann::json& v, Vector2& out, const FieldContext& ctx) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
    ctx.Error("expected [x, y]");
    return false;
  }
  out = {v[0].get<float>(), v[1].get<float>()};
  return true;
}

bool ReadColor(const nlohmann::json& v, Color& out, const FieldContext& ctx) {
  if (v.is_string()) {
    if (auto c = Color::FromHex(v.get<std::string>())) {
      out = *c;
      return true;
    }
  } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    // Alpha starts at 1, so [1, 0, 0] becomes opaque red. Parts are collected here first, and out
    // is written only after the last one proved to be a number.
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) break;
      parts[i] = v[i].get<float>();
      if (i + 1 == v.size()) {
        out = {parts[0], parts[1], parts[2], parts[3]};
        return true;
      }
    }
  }
  ctx.Error("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] in 0..1");
  return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const auto& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

const HandlerInfo* TypeInfo::FindHandler(std::string_view handlerName) const {
  for (const auto& h : handlers) {
    if (h.name == handlerName) return &h;
  }
  return nullptr;
}

void BehaviourRegistry::Add(TypeInfo info) {
  auto& d = Data();
  d.nameByType[info.type] = info.name;
  // The key is a copy because info, moved in the same call, must keep its own name. Registering a
  // name again replaces its entry.
  std::string name = info.name;
  d.byName.insert_or_assign(std::move(name), std::move(info));
}

const TypeInfo* BehaviourRegistry::Find(std::string_view name) {
  EnsureEngineTypes();
  auto& d = Data();
  auto it = d.byName.find(name);
  return it == d.byName.end() ? nullptr : &it->second;
}

const TypeInfo* BehaviourRegistry::Find(const std::type_info& type) {
  EnsureEngineTypes();
  auto& d = Data();
  auto it = d.nameByType.find(std::type_index(type));
  return it == d.nameByType.end() ? nullptr : Find(it->second);
}

std::string BehaviourRegistry::NameOf(const std::type_info& type) {
  EnsureEngineTypes();
  auto& d = Data();
  auto it = d.nameByType.find(std::type_index(type));
  // An unregistered type still gets a printable name, in whatever form the compiler's type_info
  // gives.
  return it == d.nameByType.end() ? std::string(type.name()) : it->second;
}

std::unique_ptr<Component> BehaviourRegistry::Create(std::string_view name) {
  const TypeInfo* info = Find(name);
  return info ? info->create() : nullptr;
}

}  // namespace engine
