#pragma once
// The scene: the tree of root objects, the lifecycle callbacks in template order (depth first),
// and the end-of-frame destroy queue. The frame passes (update, late update, GUI) walk lists of
// the started, enabled behaviours on active objects that have that pass, in template order; the
// lists are built again only after something changed them (a behaviour started, was enabled,
// disabled or destroyed, or objects moved in the tree), so a frame in which nothing happens
// walks no tree and allocates nothing.
#include <exception>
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
  void RunLateUpdates();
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
  // The frame passes' lists are built again before the next pass.
  void PassesChanged() { passesChanged_ = true; }

  // Runs a callback of a behaviour; an exception is logged, and the game goes on.
  template <class Call>
  static void SafeCall(Behaviour& b, const char* what, Call&& call) {
    try {
      call();
    } catch (const std::exception& e) {
      LogFailure(b, what, e);
    }
  }

 private:
  friend class GameObject;
  using PassList = std::vector<std::shared_ptr<LifeBlock>>;
  static void LogFailure(Behaviour& b, const char* what, const std::exception& e);
  void RebuildPasses();
  void GatherPasses(GameObject& object);
  void RunPass(PassList& list, unsigned pass, const char* what, void (Behaviour::*callback)());

  std::vector<std::unique_ptr<GameObject>> roots_;
  PassList updates_, lateUpdates_, guis_;
  bool passesChanged_ = true;
  std::vector<std::shared_ptr<LifeBlock>> pendingStarts_;
  std::vector<std::shared_ptr<LifeBlock>> destroyQueue_;
};

}  // namespace engine
