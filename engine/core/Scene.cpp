#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Redraw.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/time/GameTime.h"
#include "engine/time/TimerQueue.h"

namespace engine {

namespace {
// Handles to the behaviours of a subtree, in template order; with activeOnly, inactive
// branches are skipped.
void Collect(GameObject& object, bool activeOnly, std::vector<std::shared_ptr<LifeBlock>>& out) {
  if (activeOnly && !object.activeSelf()) return;
  for (const auto& c : object.components()) {
    if (c->IsBehaviour()) out.push_back(c->Life());
  }
  for (const auto& child : object.children()) Collect(*child, activeOnly, out);
}

Behaviour* AsBehaviour(const LifeBlock& life) {
  return life.object ? static_cast<Behaviour*>(static_cast<Component*>(life.object)) : nullptr;
}
Behaviour* AsBehaviour(const std::shared_ptr<LifeBlock>& life) {
  return AsBehaviour(*life);
}

}  // namespace

Scene& Scene::Current() {
  static Scene scene;
  return scene;
}

GameObject* Scene::CreateGameObject(std::string name, GameObject* parent) {
  return Attach(GameObject::CreateDetached(std::move(name)), parent, false);
}

GameObject* Scene::Attach(std::unique_ptr<GameObject> object, GameObject* parent,
                          bool worldPositionStays) {
  GameObject* raw = object.get();
  // A detached object's local placement is its world placement.
  Vector3 worldPos = raw->rect_->localPosition;
  float worldRot = raw->rect_->localEulerAngles.z;
  Vector3 worldScale = raw->rect_->localScale;
  raw->parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(object));
  if (worldPositionStays && parent) {
    Vector3 ps = parent->rect_->lossyScale();
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    raw->rect_->localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                              safeDiv(worldScale.z, ps.z)};
    raw->rect_->localEulerAngles.z = worldRot - parent->rect_->worldRotationZ();
    raw->rect_->SetPosition(worldPos);
  }
  raw->SetInScene(parent ? parent->inScene_ : true);
  passesChanged_ = true;
  Redraw::Mark();
  Handle<GameObject> alive(raw);
  if (raw->inScene_ && raw->activeInHierarchy()) Activate(*raw);
  return alive.get();  // null when it destroyed itself while waking up
}

GameObject* Scene::Find(std::string_view path) const {
  if (path.starts_with("//")) {
    // "//Name" is the first object of that name, depth first; "//Name/Child/..." the first such
    // object that has that path below it.
    std::string_view rest = path.substr(2);
    size_t slash = rest.find('/');
    std::string_view name = rest.substr(0, slash);
    std::string_view below =
        slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    GameObject* found = nullptr;
    std::function<bool(GameObject&)> search = [&](GameObject& o) {
      if (o.name == name) {
        found = below.empty() ? &o : o.Find(below);
        if (found) return true;
      }
      for (const auto& c : o.children()) {
        if (search(*c)) return true;
      }
      return false;
    };
    for (const auto& r : roots_) {
      if (search(*r)) break;
    }
    return found;
  }
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (const auto& r : roots_) {
    if (r->name == first) {
      return slash == std::string_view::npos ? r.get() : r->Find(path.substr(slash + 1));
    }
  }
  return nullptr;
}

void Scene::ForEach(const std::function<void(GameObject&)>& visit) const {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    visit(o);
    for (size_t i = 0; i < o.children().size(); ++i) walk(*o.children()[i]);
  };
  for (size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i]);
}

void Scene::LogFailure(Behaviour& b, const char* what, const std::exception& e) {
  Log::Warning(std::string("exception in ") + b.TypeName() + "." + what + " on " +
               (b.gameObject() ? b.gameObject()->Path() : std::string("?")) + ": " + e.what());
}

void Scene::EnableBehaviour(Behaviour& b) {
  Handle<Behaviour> self(&b);
  if (!b.awoken_) {
    b.awoken_ = true;
    SafeCall(b, "Awake", [&] { b.Awake(); });
    if (!self || !b.isActiveAndEnabled()) return;
  }
  if (b.enabled_ && !b.enabledCalled_) {
    b.enabledCalled_ = true;
    passesChanged_ = true;
    SafeCall(b, "OnEnable", [&] { b.OnEnable(); });
    if (!self) return;
  }
  if (b.enabled_ && !b.started_ && !b.startQueued_) {
    b.startQueued_ = true;
    b.startFrame_ = Time::frameCount();
    pendingStarts_.push_back(b.Life());
  }
}

void Scene::DisableBehaviour(Behaviour& b) {
  if (!b.enabledCalled_) return;
  b.enabledCalled_ = false;
  passesChanged_ = true;
  SafeCall(b, "OnDisable", [&] { b.OnDisable(); });
}

void Scene::Activate(GameObject& object) {
  std::vector<std::shared_ptr<LifeBlock>> list;
  Collect(object, true, list);
  for (const auto& life : list) {
    Behaviour* b = AsBehaviour(life);
    if (b && b->gameObject()->activeInHierarchy()) EnableBehaviour(*b);
  }
}

void Scene::Deactivate(GameObject& object) {
  std::vector<std::shared_ptr<LifeBlock>> list;
  Collect(object, false, list);
  for (const auto& life : list) {
    if (Behaviour* b = AsBehaviour(life)) DisableBehaviour(*b);
  }
}

void Scene::TearDown(GameObject& object) {
  std::vector<std::shared_ptr<LifeBlock>> list;
  Collect(object, false, list);
  for (const auto& life : list) {
    if (Behaviour* b = AsBehaviour(life)) DisableBehaviour(*b);
  }
  for (const auto& life : list) {
    if (Behaviour* b = AsBehaviour(life)) CallOnDestroy(*b);
  }
}

void Scene::CallOnDestroy(Behaviour& b) {
  if (!b.awoken_ || b.destroyCalled_) return;
  b.destroyCalled_ = true;
  passesChanged_ = true;
  SafeCall(b, "OnDestroy", [&b] { b.OnDestroy(); });
}

void Scene::RunStarts() {
  std::vector<std::shared_ptr<LifeBlock>> due;
  std::vector<std::shared_ptr<LifeBlock>> later;
  const long frame = Time::frameCount();
  for (auto& life : pendingStarts_) {
    Behaviour* b = AsBehaviour(life);
    if (!b) continue;
    (b->startFrame_ < frame ? due : later).push_back(std::move(life));
  }
  pendingStarts_ = std::move(later);
  for (const auto& life : due) {
    Behaviour* b = AsBehaviour(life);
    if (!b || b->started_) continue;
    if (!b->isActiveAndEnabled()) {
      b->startQueued_ = false;  // queued again when it is enabled
      continue;
    }
    b->started_ = true;
    b->startQueued_ = false;
    passesChanged_ = true;
    SafeCall(*b, "Start", [b] { b->Start(); });
  }
}

void Scene::GatherPasses(GameObject& object) {
  if (!object.activeSelf()) return;
  for (const auto& c : object.components()) {
    if (!c->IsBehaviour()) continue;
    auto* b = static_cast<Behaviour*>(c.get());
    if (!b->started_ || !b->enabled_) continue;
    if (b->passes_ & Behaviour::kUpdatePass) updates_.push_back(b->Life());
    if (b->passes_ & Behaviour::kLateUpdatePass) lateUpdates_.push_back(b->Life());
    if (b->passes_ & Behaviour::kGuiPass) guis_.push_back(b->Life());
  }
  for (const auto& child : object.children()) GatherPasses(*child);
}

void Scene::RebuildPasses() {
  passesChanged_ = false;
  updates_.clear();
  lateUpdates_.clear();
  guis_.clear();
  for (const auto& r : roots_) GatherPasses(*r);
}

// Changes made by the callbacks (a behaviour enabled, an object moved) take effect in the next
// pass; one disabled or destroyed meanwhile is skipped at its turn.
void Scene::RunPass(PassList& list, unsigned pass, const char* what,
                    void (Behaviour::*callback)()) {
  if (passesChanged_) RebuildPasses();
  for (size_t i = 0; i < list.size(); ++i) {
    // The list keeps the life block alive through the call: a callback can change what the next
    // passes hold (the lists are built again before the next pass), but only empty this one, by
    // clearing the scene, and then the pass stops.
    LifeBlock* life = list[i].get();
    Behaviour* b = AsBehaviour(*life);
    // Enabled and active in the hierarchy, read off the behaviour itself: every way it can stop
    // being so (disabled, its object or a parent made inactive or taken out of the scene)
    // calls OnDisable first, so no walk up its parents is needed.
    if (!b || !(b->passes_ & pass) || !b->enabledCalled_) continue;
    SafeCall(*b, what, [b, callback] { (b->*callback)(); });
    if (i >= list.size()) break;
    if ((b = AsBehaviour(*life)) && !(b->passes_ & pass)) passesChanged_ = true;  // it has none
  }
}

void Scene::RunUpdates() {
  RunPass(updates_, Behaviour::kUpdatePass, "Update", &Behaviour::Update);
}

void Scene::RunLateUpdates() {
  RunPass(lateUpdates_, Behaviour::kLateUpdatePass, "LateUpdate", &Behaviour::LateUpdate);
}

void Scene::RunGUI() {
  RunPass(guis_, Behaviour::kGuiPass, "OnGUI", &Behaviour::OnGUI);
}

void Scene::QueueDestroy(Object* object) {
  destroyQueue_.push_back(object->Life());
}

void Scene::FlushDestroys() {
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (const auto& life : queue) {
      if (life->object) Object::DestroyImmediate(life->object);
    }
  }
}

void Scene::Clear() {
  while (!roots_.empty()) Object::DestroyImmediate(roots_.back().get());
  pendingStarts_.clear();
  destroyQueue_.clear();
  updates_.clear();
  lateUpdates_.clear();
  guis_.clear();
  passesChanged_ = true;
}

}  // namespace engine
