#pragma once
// A component sits on one game object. Behaviours (engine/core/Behaviour.h) add the lifecycle
// callbacks; widgets and hit boxes are plain components.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class RectTransform;

// The widgets every frame looks for on many objects (the renderer's walk, layout), told apart by
// a tag instead of a dynamic_cast. A widget type names its kind by specialising KindOf; a class
// derived from it keeps the tag, so it is still found as that widget, while a search for the
// derived class itself goes by dynamic_cast.
enum class ComponentKind : unsigned char { Other, Image, Text, ContentSizeFitter };
template <class T>
struct KindOf {
  static constexpr ComponentKind value = ComponentKind::Other;
};

class Component : public Object {
 public:
  ~Component() override;
  GameObject* gameObject() const { return owner_; }
  RectTransform* transform() const { return rect_; }
  // The name the behaviour registry knows this type by ("Image", "TankStage", ...).
  std::string TypeName() const;

  template <class T>
  T* GetComponent() const;
  bool IsBehaviour() const { return isBehaviour_; }
  ComponentKind kind() const { return kind_; }

 protected:
  void DestroyNow() override;

 protected:
  // Components whose fields change what is drawn call this when made, and give their digest.
  void WatchDrawnFields();
  virtual std::uint64_t DrawnDigest() const { return 0; }

  // Set by Behaviour: the frame walks ask this instead of a dynamic_cast per component.
  bool isBehaviour_ = false;
  ComponentKind kind_ = ComponentKind::Other;  // set by the tagged widgets' constructors

 private:
  friend class GameObject;
  friend class Redraw;
  friend struct TweenLinks;  // the tween runner's list of a target's tweens
  GameObject* owner_ = nullptr;
  // The owner's placement, kept beside the owner: behaviours and tweens reach it every frame,
  // and an object keeps its RectTransform for life.
  RectTransform* rect_ = nullptr;
  std::uint64_t drawnDigest_ = 0;  // as the last redraw check saw it
  std::int32_t watchSlot_ = -1;    // in the redraw check's list; -1: not watched
  std::int32_t tweenSlot_ = -1;    // the first of its tweens in the tween runner; -1: none
};

// The component as a T, or nullptr when it is not one.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (KindOf<T>::value != ComponentKind::Other) {
    return c && c->kind() == KindOf<T>::value ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

}  // namespace engine
