#pragma once
// The scene: the tree of root objects, the lifecycle callbacks in template order (depth first),
// and the end-of-frame destroy queue.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Behaviour;

class Scene {
 public:
  static Scene& Current();

  // A new live object under parent (nullptr: a root).
  GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
  // Puts a detached tree into the scene under parent; its behaviours wake up if it is active.
  GameObject* Attach(std::unique_ptr<GameObject> object, GameObject* parent,
                     bool worldPositionStays = true);

  // "A/B/C" from the roots, or "//Name" for the first object of that name, depth first.
  GameObject* Find(std::string_view path) const;
  const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
  // Visits every object depth first in template order (including inactive ones).
  void ForEach(const std::function<void(GameObject&)>& visit) const;

  // Frame phases, called by the frame loop.
  void RunStarts();
  void RunUpdates();
  void RunGUI();
  void FlushDestroys();

  // Destroys every object at once (end of a run).
  void Clear();

  // Lifecycle plumbing used by GameObject and Behaviour.
  void QueueDestroy(Object* object);
  void Activate(GameObject& object);    // became active in hierarchy
  void Deactivate(GameObject& object);  // stopped being active in hierarchy
  void EnableBehaviour(Behaviour& b);
  void DisableBehaviour(Behaviour& b);
  void TearDown(GameObject& object);  // OnDisable / OnDestroy of a subtree about to go
  void CallOnDestroy(Behaviour& b);   // once, and only for a behaviour that woke up

  // Runs a callback of a behaviour; an exception is logged, and the game goes on.
  static void SafeCall(Behaviour& b, const char* what, const std::function<void()>& call);

 private:
  friend class GameObject;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::shared_ptr<LifeBlock>> pendingStarts_;
  std::vector<std::shared_ptr<LifeBlock>> destroyQueue_;
  void CollectBehaviours(GameObject& object, std::vector<std::shared_ptr<LifeBlock>>& out) const;
};

}  // namespace engine
