#pragma once
// A scene object: a name, an active flag, a RectTransform placement, components and children.
// The scene owns root objects; every object owns its children and components.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {

class RectTransform;
class Scene;

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name);
  ~GameObject() override;

  std::string name;

  // A new object outside the scene; it joins with Scene::Attach (and only then wakes up).
  static std::unique_ptr<GameObject> CreateDetached(std::string name);

  RectTransform* transform() const { return rect_; }
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  GameObject* GetChild(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
  }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // Child by relative path "A/B/C".
  GameObject* Find(std::string_view path) const;
  // Slash-separated path from the scene root ("Main/GameUI/UILayer").
  std::string Path() const;
  bool IsInScene() const { return inScene_; }
  // Takes a detached tree as the last child, keeping its local placement (it wakes up if this
  // object is in the scene and active).
  GameObject* AdoptChild(std::unique_ptr<GameObject> child);

  // Moves this object under newParent (nullptr: a scene root). worldPositionStays keeps the
  // world placement; otherwise the local placement is kept.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AddComponent(std::move(c));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = ComponentAs<T>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
      if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 protected:
  void DestroyNow() override;

 private:
  friend class Scene;
  friend class Component;

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_) {
      if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    }
    for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
  }

  std::unique_ptr<GameObject> DetachFromParent();
  void RemoveComponent(Component* component);
  void SetInScene(bool inScene);
  void MarkDestroying();  // the subtree and its components

  RectTransform* rect_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool inScene_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace engine
