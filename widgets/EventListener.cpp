/*
 * Passes pointer, selection and drag events on to callbacks that others set on the object's
 * EventListener, which Get finds or adds. Events get through only while the object has an enabled
 * BoxCollider2D. Except for drags, Relay calls the callback taking the object first and then the
 * one taking the event data.
 */
#include "widgets/EventListener.h"

#include <stdexcept>

#include "engine/ui/BoxCollider2D.h"

ENGINE_REGISTER(EventListener);

void EventListener::Reflect(engine::Fields<EventListener>& f) {
  f.Bool("playSound", &EventListener::playSound);
}

EventListener* EventListener::Get(engine::GameObject* go) {
  if (!go) throw std::invalid_argument("EventListener::Get needs an object, and got none");
  if (auto* listener = go->GetComponent<EventListener>()) return listener;
  return go->AddComponent<EventListener>();
}

bool EventListener::EventEnable() const {
  // Without a collider the answer is false, so a listener on such an object stays silent.
  const auto* hitBox = GetComponent<engine::BoxCollider2D>();
  return hitBox && hitBox->enabled();
}

template <class EventDelegate>
void EventListener::Relay(const SceneObjectDelegate& objectCallback,
                          const EventDelegate& eventCallback, const engine::PointerEventData& e) {
  if (!EventEnable()) return;
  // A callback may destroy the relay's object at once (a window closing itself).
  engine::Handle<EventListener> self = SelfAs<EventListener>();
  // The collider is tested once, before both callbacks, so disabling it in this one does not hold
  // back the next.
  objectCallback.Invoke(gameObject());
  if (self) eventCallback.Invoke(e);
}

void EventListener::OnPointerEnter(const engine::PointerEventData& e) {
  Relay(onEnter, onPointerEnter, e);
}

void EventListener::OnPointerExit(const engine::PointerEventData& e) {
  Relay(onExit, onPointerExit, e);
}

void EventListener::OnPointerDown(const engine::PointerEventData& e) {
  Relay(onDown, onPointerDown, e);
}

void EventListener::OnPointerUp(const engine::PointerEventData& e) {
  Relay(onUp, onPointerUp, e);
}

void EventListener::OnPointerClick(const engine::PointerEventData& e) {
  // Relay makes this test too, but without it here a disabled object would still play the click
  // sound.
  if (!EventEnable()) return;
  engine::Handle<EventListener> self = SelfAs<EventListener>();
  // Copied beforehand because the member is gone if a callback destroys the object.
  bool sound = playSound;
  Relay(onClick, onPointerClick, e);
  // A click that closed its own object at once still sounds.
  if (self) sound = playSound;
  if (sound && clickSound) clickSound();
}

void EventListener::OnSelect(const engine::PointerEventData& e) {
  Relay(onSelect, onBaseSelect, e);
}

void EventListener::OnUpdateSelected(const engine::PointerEventData& e) {
  Relay(onUpdateSelect, onBaseUpdateSelect, e);
}

void EventListener::OnBeginDrag(const engine::PointerEventData& e) {
  // There is one callback and nothing touches this object afterwards, so no handle is needed.
  if (EventEnable()) onBeginDrag.Invoke(e);
}

void EventListener::OnDrag(const engine::PointerEventData& e) {
  if (EventEnable()) onDrag.Invoke(e);
}

void EventListener::OnEndDrag(const engine::PointerEventData& e) {
  if (EventEnable()) onEndDrag.Invoke(e);
}
