#pragma once
// A scripted component with the lifecycle of the scene:
//   Awake     - when created (template instantiated active, or first activation otherwise)
//   OnEnable  - every time it becomes active and enabled
//   Start     - once, before its first Update, in the frame after creation
//   Update    - every frame while active and enabled
//   LateUpdate - every frame after the tweens (layout: what the frame changed is placed in it)
//   OnGUI     - the immediate-mode GUI pass
//   OnDisable - every time it stops being active and enabled
//   OnDestroy - when destroyed (only if it was ever awake)
#include <functional>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace engine {

class Behaviour : public Component {
 public:
  Behaviour() { isBehaviour_ = true; }
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The frame passes call only the behaviours that have them: the first call of one that a
  // behaviour does not override takes it out of that pass for good (so an override never calls
  // these).
  virtual void Update() { passes_ &= ~kUpdatePass; }
  virtual void LateUpdate() { passes_ &= ~kLateUpdatePass; }
  virtual void OnGUI() { passes_ &= ~kGuiPass; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Repeating timer owned by this behaviour: first call after firstDelay, then every period.
  // Returns an id for CancelInvoke(id). Stops when the behaviour is destroyed.
  int InvokeRepeating(std::function<void()> call, float firstDelay, float period);
  template <class T>
  int InvokeRepeating(void (T::*method)(), float firstDelay, float period) {
    Handle<T> self(static_cast<T*>(this));
    return InvokeRepeating(
        [self, method] {
          if (auto* p = self.get()) (p->*method)();
        },
        firstDelay, period);
  }
  // One delayed call owned by this behaviour; never runs in the frame that asked for it.
  int Invoke(std::function<void()> call, float delay);
  void CancelInvoke(int id);
  void CancelInvoke();  // every timer and delayed call of this behaviour

  // Runs a routine that waits for game seconds; it ends with the behaviour.
  void StartRoutine(Routine routine);

 protected:
  template <class T>
  Handle<T> SelfAs() {
    return Handle<T>(static_cast<T*>(this));
  }

 private:
  friend class Component;
  friend class GameObject;
  friend class Scene;
  static constexpr unsigned kUpdatePass = 1, kLateUpdatePass = 2, kGuiPass = 4;
  unsigned passes_ = kUpdatePass | kLateUpdatePass | kGuiPass;  // the passes it may have
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyCalled_ = false;  // OnDestroy ran (it runs once)
  long startFrame_ = 0;         // the frame in which Start was queued
};

}  // namespace engine
