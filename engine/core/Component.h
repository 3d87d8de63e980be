#pragma once
// A component sits on one game object. Behaviours (engine/core/Behaviour.h) add the lifecycle
// callbacks; widgets and hit boxes are plain components.
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class RectTransform;

class Component : public Object {
 public:
  GameObject* gameObject() const { return owner_; }
  RectTransform* transform() const;
  // The name the behaviour registry knows this type by ("Image", "TankStage", ...).
  std::string TypeName() const;

  template <class T>
  T* GetComponent() const;
  bool IsBehaviour() const { return isBehaviour_; }

 protected:
  void DestroyNow() override;

 protected:
  // Set by Behaviour: the frame walks ask this instead of a dynamic_cast per component.
  bool isBehaviour_ = false;

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
};

}  // namespace engine
