#include "engine/assets/LiveCopy.h"

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

struct ComponentPair {
  const Component* from;
  Component* to;
  const TypeInfo* type;
};

// The tree and its components, fields still as new; the map learns every pair on the way.
std::unique_ptr<GameObject> CopyTree(const GameObject& original, CopyMap& map,
                                     std::vector<ComponentPair>& pairs) {
  auto copy = GameObject::CreateDetached(original.name);
  copy->SetActive(original.activeSelf());  // outside the scene only the flag changes
  map.Add(&original, copy.get());
  const RectTransform& from = *original.transform();
  RectTransform& to = *copy->transform();
  to.localPosition = from.localPosition;
  to.localEulerAngles = from.localEulerAngles;
  to.localScale = from.localScale;
  to.sizeDelta = from.sizeDelta;
  to.pivot = from.pivot;
  map.Add(&from, &to);
  for (const auto& c : original.components()) {
    if (c.get() == &from || c->IsDestroyPending()) continue;
    const Component& component = *c;  // a reference: typeid evaluates no call
    const TypeInfo* type = BehaviourRegistry::Find(typeid(component));
    if (!type) {
      Log::Warning("copy of '" + original.Path() + "': " + c->TypeName() +
                   " is not a registered component and is left out");
      continue;
    }
    Component* made = copy->AddComponent(type->create());
    map.Add(c.get(), made);
    pairs.push_back({c.get(), made, type});
  }
  for (const auto& child : original.children()) {
    if (!child->IsDestroyPending()) copy->AdoptChild(CopyTree(*child, map, pairs));
  }
  return copy;
}

}  // namespace

std::unique_ptr<GameObject> LiveCopy::Build(const GameObject& original) {
  CopyMap map;
  std::vector<ComponentPair> pairs;
  auto copy = CopyTree(original, map, pairs);
  // Fields once the whole copy exists, so that references find their copied targets.
  for (const ComponentPair& p : pairs) {
    if (p.from->IsBehaviour()) {
      static_cast<Behaviour*>(p.to)->SetEnabled(static_cast<const Behaviour*>(p.from)->enabled());
    }
    for (const FieldInfo& field : p.type->fields) {
      if (field.copy) field.copy(*p.from, *p.to, map);
    }
  }
  return copy;
}

GameObject* LiveCopy::Instantiate(const GameObject& original, GameObject* parent,
                                  bool worldPositionStays) {
  auto copy = Build(original);
  if (worldPositionStays) {
    // A detached object's local placement is its world placement: start from the original's.
    const RectTransform& from = *original.transform();
    RectTransform& to = *copy->transform();
    to.localPosition = from.position();
    to.localEulerAngles.z = from.worldRotationZ();
    to.localScale = from.lossyScale();
  }
  return Scene::Current().Attach(std::move(copy), parent, worldPositionStays);
}

}  // namespace engine
