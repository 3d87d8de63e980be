#pragma once
// The pointer relay: gives a scene object that is not a button (a board slot's tank holder, a
// medal icon, a popup background) callbacks for every pointer and selection event the event
// system delivers to it. Code attaches it at run time with Get and assigns or adds callbacks.
// Events pass only while the object's hit box (BoxCollider2D) is present and enabled; a passed
// click plays the common click sound unless playSound is cleared.
#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"
#include "widgets/Delegate.h"

class EventListener : public engine::Behaviour,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerExitHandler,
                      public engine::IDragHandler,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler,
                      public engine::ISelectHandler,
                      public engine::IUpdateSelectedHandler,
                      public engine::IBeginDragHandler,
                      public engine::IEndDragHandler,
                      public engine::IDeselectHandler {
 public:
  // The object carrying the relay.
  using SceneObjectDelegate = Delegate<engine::GameObject*>;
  // The pointer event as the event system delivers it.
  using PointerDelegate = Delegate<const engine::PointerEventData&>;
  // The selection event.
  using BaseEventDelegate = Delegate<const engine::PointerEventData&>;

  SceneObjectDelegate onClick;
  SceneObjectDelegate onDown;
  SceneObjectDelegate onEnter;
  SceneObjectDelegate onExit;
  SceneObjectDelegate onUp;
  SceneObjectDelegate onSelect;
  SceneObjectDelegate onUpdateSelect;
  PointerDelegate onPointerClick;
  PointerDelegate onPointerDown;
  PointerDelegate onPointerEnter;
  PointerDelegate onPointerExit;
  PointerDelegate onPointerUp;
  PointerDelegate onDrag;
  PointerDelegate onBeginDrag;
  PointerDelegate onEndDrag;
  BaseEventDelegate onBaseSelect;
  BaseEventDelegate onBaseUpdateSelect;
  bool playSound = true;

  // The common click sound. The widgets stand below the sound service, so the game sets this
  // at start; while it is unset a click is silent.
  static inline void (*clickSound)() = nullptr;

  // The relay on go, added (sound on, no callbacks) when go has none; so several users share
  // one. Throws std::invalid_argument for no object.
  static EventListener* Get(engine::GameObject* go);

  // Gives go's drags (begin, drag, end) to three methods of a behaviour for as long as it lives:
  // the way every slot and entry that can be dragged takes its drags.
  template <class T>
  static void RelayDrags(engine::GameObject* go, engine::Handle<T> owner,
                         void (T::*begin)(const engine::PointerEventData&),
                         void (T::*drag)(const engine::PointerEventData&),
                         void (T::*end)(const engine::PointerEventData&)) {
    EventListener* relay = Get(go);
    auto to = [owner](void (T::*method)(const engine::PointerEventData&)) {
      return [owner, method](const engine::PointerEventData& e) {
        if (T* o = owner.get()) (o->*method)(e);
      };
    };
    relay->onBeginDrag = to(begin);
    relay->onDrag = to(drag);
    relay->onEndDrag = to(end);
  }

  // Is the hit box there and enabled?
  bool EventEnable() const;

  void OnPointerEnter(const engine::PointerEventData& e) override;
  void OnPointerExit(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  void OnPointerClick(const engine::PointerEventData& e) override;
  void OnSelect(const engine::PointerEventData& e) override;
  void OnUpdateSelected(const engine::PointerEventData& e) override;
  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnEndDrag(const engine::PointerEventData& e) override;
  // Deselection is not relayed.
  void OnDeselect(const engine::PointerEventData&) override {}

  // Template field: playSound.
  static void Reflect(engine::Fields<EventListener>& f);

 private:
  // The object callback with the relay's object, then the event callback with the event.
  template <class EventDelegate>
  void Relay(const SceneObjectDelegate& objectCallback, const EventDelegate& eventCallback,
             const engine::PointerEventData& e);
};
