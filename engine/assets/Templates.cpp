/*
 * Builds trees of game objects from JSON templates. Load parses a file and caches the result,
 * Build hands a template to a Builder that walks its nodes recursively and returns a detached
 * tree, and Instantiate attaches that tree to the scene. A Builder works in two passes: first
 * objects, placement and plain fields, then the reference fields it queued, since a reference may
 * point to an object built later. A node that places another template runs a second Builder, whose
 * references are settled before the outer tree goes on.
 */
#include "engine/assets/Templates.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/assets/JsonText.h"
#include "engine/assets/Resources.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

std::map<std::string, std::shared_ptr<const Template>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const Template>, std::less<>> cache;
  return cache;
}

// A reference field put off until the whole tree stands. The value is a copy, and the location is
// kept because the node's path is no longer at hand when the field is applied.
struct PendingRef {
  Handle<Component> component;
  const FieldInfo* field;
  nlohmann::json value;
  std::string location;
};

// Builds one instance of one template. Each placed template gets a Builder of its own, so its
// references resolve from its own root and its warnings name its own file.
class Builder {
 public:
  // outer: the templates placing this one, outermost first.
  Builder(const Template& t, std::vector<std::string> outer) : t_(t), outer_(std::move(outer)) {
    // The template counts itself among the outer ones, so a node that places it directly is caught
    // as well.
    outer_.push_back(t_.assetPath);
  }

  std::unique_ptr<GameObject> Run() {
    auto root = BuildNode(t_.root, "");
    if (!root) return nullptr;
    FieldContext ctx{t_.assetPath, "", root.get(), nullptr};
    for (auto& ref : refs_) {
      Component* c = ref.component.get();
      // The handle is looked up again here, and a reference whose component it no longer finds is
      // dropped.
      if (!c) continue;
      ctx.location = ref.location;
      ctx.self = c->gameObject();
      Apply(*ref.field, *c, ref.value, ctx);
    }
    return root;
  }

 private:
  void Warn(const std::string& where, const std::string& message) const {
    Log::Warning(t_.assetPath + ": " + (where.empty() ? std::string("(root)") : where) + ": " +
                 message);
  }

  static std::string LastSegment(const std::string& assetPath) {
    size_t slash = assetPath.find_last_of('/');
    return slash == std::string::npos ? assetPath : assetPath.substr(slash + 1);
  }
  std::string FileName() const { return LastSegment(t_.assetPath); }

  // A setter that trips over a value of the wrong shape is reported like any bad value: one
  // field of one file must not stop the game.
  static void Apply(const FieldInfo& field, Component& c, const nlohmann::json& value,
                    const FieldContext& ctx) {
    // Only JSON exceptions are caught; any other exception from a setter leaves the build.
    try {
      field.apply(c, value, ctx);
    } catch (const nlohmann::json::exception& e) {
      std::string_view what = e.what();  // "[json.exception.type_error.302] type must be ..."
      if (size_t end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
      ctx.Error(what);
    }
  }

  // Paths in warnings begin with the root's name, as in "Window/BtnBack", while reference paths
  // start below the root.
  static std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
  }

  // Keys that are absent leave the transform as it is. A placed template thus keeps the placement
  // from its own root, apart from the keys the placing node gives.
  void ApplyPlacement(const nlohmann::json& node, GameObject& o, const FieldContext& ctx) {
    RectTransform& r = *o.transform();
    // Each error line names the key it is about: "Window/BtnBack: position: expected ...".
    auto at = [&ctx](const char* key) {
      FieldContext keyed = ctx;
      keyed.location += std::string(": ") + key;
      return keyed;
    };
    if (node.contains("position")) ReadVector3(node["position"], r.localPosition, at("position"));
    if (node.contains("rotation")) {
      const auto& rot = node["rotation"];
      // A single number turns the object about z: 90 becomes (0, 0, 90).
      if (rot.is_number()) {
        r.localEulerAngles = {0, 0, rot.get<float>()};
      } else {
        ReadVector3(rot, r.localEulerAngles, at("rotation"));
      }
    }
    if (node.contains("scale")) {
      const auto& s = node["scale"];
      // A scale of two numbers sets z to 1 before the read, so that the read does not start from a
      // z left by a placed template's root.
      if (s.is_array() && s.size() == 2) r.localScale.z = 1;
      ReadVector3(s, r.localScale, at("scale"));
    }
    if (node.contains("size")) ReadVector2(node["size"], r.sizeDelta, at("size"));
    if (node.contains("pivot")) ReadVector2(node["pivot"], r.pivot, at("pivot"));
    if (node.contains("active")) {
      if (node["active"].is_boolean()) {
        o.SetActive(node["active"].get<bool>());
      } else {
        at("active").Error("expected true or false");
      }
    }
  }

  // Returns null when the node itself cannot be built, which drops its whole subtree. Bad
  // placement, components or children only cost the entry concerned.
  std::unique_ptr<GameObject> BuildNode(const nlohmann::json& node, const std::string& parentPath) {
    if (!node.is_object()) {
      Warn(parentPath, "expected an object node");
      return nullptr;
    }
    std::string name;
    // A name that is not a text counts as none. The warning waits until the object has its final
    // name and thus its path.
    bool badName = node.contains("name") && !node["name"].is_string();
    if (node.contains("name") && !badName) name = node["name"].get<std::string>();
    std::unique_ptr<GameObject> o;
    if (node.contains("prefab")) {
      // The object comes back with the template's own components and children; those listed on
      // this node are added to them below.
      o = BuildNested(node, parentPath, name);
      if (!o) return nullptr;
      if (!name.empty()) o->name = name;
    } else if (!name.empty()) {
      o = GameObject::CreateDetached(name);
    } else {
      // A root without a name of its own is named after its file, as an editor names a prefab.
      o = GameObject::CreateDetached(&node == &t_.root ? FileName() : "GameObject");
    }
    std::string path = Join(parentPath, o->name);
    if (badName) Warn(path, "name: expects a text");
    FieldContext ctx{t_.assetPath, path, nullptr, o.get()};
    ApplyPlacement(node, *o, ctx);

    static const char* kNodeKeys[] = {"name", "active", "position", "rotation",   "scale",
                                      "size", "pivot",  "prefab",   "components", "children"};
    for (const auto& [key, value] : node.items()) {
      bool known = false;
      for (const char* k : kNodeKeys) known = known || key == k;
      if (!known) Warn(path, "unknown node key '" + key + "'");
    }

    if (node.contains("components")) {
      const auto& comps = node["components"];
      if (!comps.is_array()) {
        Warn(path, "\"components\" expects a list");
      } else {
        for (const auto& c : comps) AddComponent(*o, c, path);
      }
    }
    if (node.contains("children")) {
      const auto& children = node["children"];
      if (!children.is_array()) {
        Warn(path, "\"children\" expects a list");
      } else {
        for (const auto& child : children) {
          // A child that fails is left out and its siblings are still built.
          if (auto built = BuildNode(child, path)) o->AdoptChild(std::move(built));
        }
      }
    }
    return o;
  }

  // Refuses a template already being built further out: when A places B and B places A, the list
  // in B's Builder is A, B, so A is found. The comparison is by asset path.
  std::unique_ptr<GameObject> BuildNested(const nlohmann::json& node, const std::string& parentPath,
                                          const std::string& name) {
    const auto& ref = node["prefab"];
    // Errors name the node that places the template, by its own name or the template's.
    std::string where = Join(parentPath, !name.empty()     ? name
                                         : ref.is_string() ? LastSegment(ref.get<std::string>())
                                                           : "GameObject");
    if (!ref.is_string()) {
      Warn(where, "prefab: expected an asset path");
      return nullptr;
    }
    // A template placing itself, directly or through others, would be built over and over
    // (twice per level when it places itself twice).
    if (std::find(outer_.begin(), outer_.end(), ref.get<std::string>()) != outer_.end()) {
      Warn(where, "template '" + ref.get<std::string>() + "' places itself");
      return nullptr;
    }
    // The list includes the current template, so a chain may hold 17 templates, and the 17th can
    // place no more. Cycles are caught above; this bounds long chains of different templates.
    if (outer_.size() > 16) {
      Warn(where, "templates nest too deep at '" + ref.get<std::string>() + "'");
      return nullptr;
    }
    auto nested = Templates::Load(ref.get<std::string>());
    if (!nested) {
      Warn(where, "cannot place template '" + ref.get<std::string>() + "'");
      return nullptr;
    }
    // The Builder holds only a reference to the template, so the local shared pointer must last
    // until Run returns.
    return Builder(*nested, outer_).Run();
  }

  void AddComponent(GameObject& o, const nlohmann::json& entry, const std::string& path) {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      Warn(path, "a component needs a \"type\"");
      return;
    }
    std::string type = entry["type"].get<std::string>();
    const TypeInfo* info = BehaviourRegistry::Find(type);
    if (!info) {
      Warn(path, "unknown component '" + type + "'");
      return;
    }
    Component* c = o.AddComponent(info->create());
    // The root is left null because the tree is still growing; fields that need it are queued for
    // Run.
    FieldContext ctx{t_.assetPath, "", nullptr, &o};
    for (const auto& [key, value] : entry.items()) {
      if (key == "type") continue;
      std::string location = path + ": " + type + "." + key;
      const FieldInfo* field = info->FindField(key);
      if (!field) {
        Warn(path, "unknown field '" + key + "' of " + type);
        continue;
      }
      if (field->isReference) {
        // Reference fields are thus applied after every plain field of the template, whatever
        // their order in the JSON.
        refs_.push_back({Handle<Component>(c), field, value, location});
      } else {
        ctx.location = location;
        Apply(*field, *c, value, ctx);
      }
    }
  }

  const Template& t_;
  std::vector<std::string> outer_;
  std::vector<PendingRef> refs_;
};

}  // namespace

// The source name is expected without its extension, as the log lines add ".json". Text that
// parses but is not an object, such as a list, is refused too.
std::shared_ptr<const Template> Templates::Parse(std::string_view text, std::string sourceName) {
  auto t = std::make_shared<Template>();
  t->assetPath = std::move(sourceName);
  std::string error;
  std::optional<nlohmann::json> root = JsonText::Parse(text, error);
  if (!root) {
    Log::Warning(t->assetPath + ".json: " + error);
    return nullptr;
  }
  t->root = std::move(*root);
  if (!t->root.is_object()) {
    Log::Warning(t->assetPath + ".json: a template is one object node");
    return nullptr;
  }
  return t;
}

std::shared_ptr<const Template> Templates::Load(std::string_view assetPath) {
  auto& cache = Cache();
  if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
  auto text = Resources::LoadText(assetPath, {".json"});
  if (!text) return nullptr;
  auto t = Parse(*text, std::string(assetPath));
  // Failures are not cached, so a bad template is read and reported again at the next call.
  if (t) cache.emplace(std::string(assetPath), t);
  return t;
}

std::unique_ptr<GameObject> Templates::Build(const Template& t) {
  return Builder(t, {}).Run();
}

GameObject* Templates::Instantiate(const Template& t, GameObject* parent, bool worldPositionStays) {
  auto built = Build(t);
  if (!built) return nullptr;
  // References are already resolved at this point, before the object joins the scene and can wake
  // up.
  return Scene::Current().Attach(std::move(built), parent, worldPositionStays);
}

GameObject* Templates::Instantiate(std::string_view assetPath, GameObject* parent,
                                   bool worldPositionStays) {
  auto t = Load(assetPath);
  return t ? Instantiate(*t, parent, worldPositionStays) : nullptr;
}

void Templates::ClearCache() {
  Cache().clear();
}

}  // namespace engine
