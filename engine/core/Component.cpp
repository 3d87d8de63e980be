/*
 * Ends a component's life: teardown runs the scene callbacks while it is still attached, then
 * drops its timers and has its owner delete it, and the destructor unhooks it from redraw and
 * tweens.
 */
#include "engine/core/Component.h"

#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Redraw.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/time/TimerQueue.h"
#include "engine/tween/Tweens.h"

namespace engine {

Component::~Component() {
  Redraw::Unwatch(*this);
  if (tweenSlot_ >= 0) Tweens::TargetDestroyed(*this);
}

void Component::WatchDrawnFields() {
  Redraw::Watch(*this);
}

std::string Component::TypeName() const {
  // Gives the most derived type, except during destruction, when the derived part is already gone.
  return BehaviourRegistry::NameOf(typeid(*this));
}

void Component::DestroyNow() {
  if (!owner_) {
    delete this;
    return;
  }
  if (static_cast<Component*>(owner_->rect_) == this) return;  // the placement goes with its object
  destroying_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(this); b && owner_->IsInScene()) {
    // The callbacks may delete this component, so no member may be touched before the handle is
    // checked.
    Handle<Component> self(this);
    Scene::Current().DisableBehaviour(*b);
    Scene::Current().CallOnDestroy(*b);
    if (!self) return;  // its object was taken down from its OnDestroy
  }
  // Comes after OnDestroy, so timers started there are cancelled too.
  TimerQueue::Instance().CancelOwnedBy(this);
  owner_->RemoveComponent(this);  // deletes this
}

}  // namespace engine
