/*
 * Keeps the tree of scene objects: each object owns its children and components, and roots in the
 * scene are owned by the scene's roots_ list. Moves take the owning pointer out of one list and
 * put it into another. Changes to the active flag or the parent compare whether the object was
 * active in the scene before and after, and tell Scene to activate or deactivate it only when that
 * differs.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Redraw.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/time/TimerQueue.h"

namespace engine {

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {
  // The RectTransform is linked by hand because AddComponent copies rect_, which is not set yet.
  // It becomes the first component, with its own rect_ pointing to itself.
  auto rect = std::make_unique<RectTransform>();
  rect->owner_ = this;
  rect->rect_ = rect.get();
  rect_ = rect.get();
  components_.push_back(std::move(rect));
}

GameObject::~GameObject() {
  // Children first, so that handles to them are cleared before their parent's.
  children_.clear();
  components_.clear();
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
  return std::make_unique<GameObject>(std::move(name));
}

int GameObject::GetSiblingIndex() const {
  const auto& siblings = parent_ ? parent_->children_ : Scene::Current().roots_;
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent_ && !inScene_) return;
  auto& siblings = parent_ ? parent_->children_ : Scene::Current().roots_;
  int current = GetSiblingIndex();
  if (current < 0) return;
  auto self = std::move(siblings[current]);
  siblings.erase(siblings.begin() + current);
  // The index counts places after the removal: in A, B, C, moving A to 1 gives B, A, C. Negative
  // values clamp to 0, and large ones, such as the 1 << 30 from SetAsLastSibling, to the end.
  size_t at = std::min(static_cast<size_t>(std::max(index, 0)), siblings.size());
  siblings.insert(siblings.begin() + static_cast<long>(at), std::move(self));
  Redraw::Mark();                                  // drawn in another order
  if (inScene_) Scene::Current().PassesChanged();  // the frame passes follow the new order
}

// Walks down one name per step and takes the first child that matches, without turning back: if
// two children are called A and only the second holds B, "A/B" gives null. An empty path returns
// this object.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& c : at->children_) {
      if (c->name == part) {
        next = c.get();
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(at);
}

std::string GameObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name : name;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  Redraw::Mark();
  bool wasActive = inScene_ && activeInHierarchy();
  activeSelf_ = active;
  // Under an inactive parent both answers are false, so only the flag changes.
  bool isActive = inScene_ && activeInHierarchy();
  if (!wasActive && isActive) Scene::Current().Activate(*this);
  if (wasActive && !isActive) Scene::Current().Deactivate(*this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->owner_ = this;
  raw->rect_ = rect_;
  components_.push_back(std::move(component));
  if (auto* b = dynamic_cast<Behaviour*>(raw); b && inScene_ && activeInHierarchy()) {
    Scene::Current().EnableBehaviour(*b);
  }
  return raw;
}

void GameObject::RemoveComponent(Component* component) {
  std::erase_if(components_,
                [&](const std::unique_ptr<Component>& c) { return c.get() == component; });
}

GameObject* GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
  if (inScene_) return Scene::Current().Attach(std::move(child), this, false);
  // Outside the scene only the links change; nothing is woken.
  GameObject* raw = child.get();
  raw->parent_ = this;
  children_.push_back(std::move(child));
  return raw;
}

void GameObject::SetInScene(bool inScene) {
  inScene_ = inScene;
  for (auto& c : children_) c->SetInScene(inScene);
}

// Hands the owning pointer to the caller, and dropping it deletes this object. inScene_ keeps its
// old value, so a caller that puts the object elsewhere must set it.
std::unique_ptr<GameObject> GameObject::DetachFromParent() {
  auto& siblings = parent_ ? parent_->children_ : Scene::Current().roots_;
  for (auto it = siblings.begin(); it != siblings.end(); ++it) {
    if (it->get() == this) {
      auto self = std::move(*it);
      siblings.erase(it);
      parent_ = nullptr;
      Redraw::Mark();
      return self;
    }
  }
  return nullptr;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_ && inScene_) return;
  for (GameObject* p = newParent; p; p = p->parent_) {
    if (p == this) return;  // would make a cycle
  }
  if (!inScene_ && !parent_) return;  // detached roots join through Scene::Attach
  bool wasActive = inScene_ && activeInHierarchy();
  // World values are read while the old parent is still linked, since detaching clears parent_.
  Vector3 worldPos = rect_->position();
  float worldRot = rect_->worldRotationZ();
  Vector3 worldScale = rect_->lossyScale();
  auto self = DetachFromParent();
  if (!self) return;
  parent_ = newParent;
  auto& siblings = newParent ? newParent->children_ : Scene::Current().roots_;
  siblings.push_back(std::move(self));
  if (worldPositionStays) {
    Vector3 parentScale = newParent ? newParent->rect_->lossyScale() : Vector3{1, 1, 1};
    // Local scale is world scale over parent scale, so 2 under a parent of 0.5 becomes 4. A zero
    // parent scale has no quotient, and the world value is then used as it is.
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    rect_->localScale = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                         safeDiv(worldScale.z, parentScale.z)};
    rect_->localEulerAngles.z = worldRot - (newParent ? newParent->rect_->worldRotationZ() : 0.0f);
    rect_->SetPosition(worldPos);
  }
  // Into or out of a tree outside the scene: it joins or leaves the scene with its new parent.
  SetInScene(newParent ? newParent->inScene_ : true);
  Scene::Current().PassesChanged();
  bool isActive = inScene_ && activeInHierarchy();
  if (!wasActive && isActive) Scene::Current().Activate(*this);
  if (wasActive && !isActive) Scene::Current().Deactivate(*this);
}

void GameObject::DestroyNow() {
  if (!inScene_) {
    if (parent_) {
      DetachFromParent();  // drops the last owner: deletes this
    }
    return;
  }
  // Flags are set before TearDown, so code run from a callback already finds the whole subtree
  // marked.
  MarkDestroying();
  Handle<GameObject> alive(this);
  Scene::Current().TearDown(*this);
  if (!alive) return;  // a parent was taken down from an OnDestroy, and this with it
  auto self = DetachFromParent();
  // self goes out of scope here: the subtree and its components are deleted.
}

void GameObject::MarkDestroying() {
  destroying_ = true;
  for (auto& c : components_) c->destroying_ = true;
  for (auto& child : children_) child->MarkDestroying();
}

}  // namespace engine
