/*
 * Turns queued pointer input into handler calls on scene objects. ProcessEvents drains the queue
 * in order and keeps one state per pointer id; a ray cast finds the object under the pointer, and
 * the receivers found at the press serve the rest of that gesture. Hover is brought up to date
 * before the press, drag or release handlers run. Handlers may change the scene at any point, so
 * state between calls is held in handles that read null once their object is gone. One pointer at
 * a time is also passed on to the immediate-mode GUI.
 */
#include "engine/input/EventSystem.h"

#include <algorithm>
#include <exception>
#include <string>
#include <typeinfo>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Gui.h"
#include "engine/platform/Log.h"
#include "engine/ui/BoxCollider2D.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

namespace {

// Calls one handler method on every receiving component of one object. Handlers may destroy
// objects or components, so the receivers are held by handle and checked before each call; a
// handler that throws is logged and the others still run.
template <class Handler>
void Execute(GameObject* target, void (Handler::*method)(const PointerEventData&),
             const PointerEventData& data, const char* what) {
  // Callers pass lookup results and handles straight in, so null simply means that nobody receives
  // the event.
  if (!target) return;
  std::vector<Handle<Component>> receivers;
  // The list is complete before the first call, so a component that a handler adds to this object
  // does not get the event being delivered.
  for (const auto& c : target->components()) {
    if (dynamic_cast<Handler*>(c.get())) receivers.emplace_back(c.get());
  }
  for (const auto& receiver : receivers) {
    Component* c = receiver.get();
    // Asked right before each call, so a behaviour that an earlier handler of the same event
    // disabled is skipped.
    if (!c || !EventSystem::CanReceive(*c)) continue;
    try {
      (dynamic_cast<Handler*>(c)->*method)(data);
    } catch (const std::exception& e) {
      GameObject* o = c->gameObject();
      Log::Warning(std::string("exception in ") + c->TypeName() + "." + what + " on " +
                   (o ? o->Path() : std::string("?")) + ": " + e.what());
    }
  }
}

// Tests a world point against one object: a raycast-target graphic counts with the whole rectangle
// of the object, an enabled collider with its own box, and either is enough. Objects with neither
// return before the point is converted.
bool IsHit(const GameObject& object, const Affine2D& world, Vector2 point) {
  const RectTransform* rect = object.transform();
  if (!rect) return false;
  bool graphic = false;
  const BoxCollider2D* collider = nullptr;
  for (const auto& c : object.components()) {
    if (c.get() == rect) continue;  // every object has one; it is no hit area
    if (auto* g = dynamic_cast<const Graphic*>(c.get())) {
      graphic = graphic || g->raycastTarget;
    } else if (auto* b = dynamic_cast<const BoxCollider2D*>(c.get()); b && b->enabled()) {
      collider = b;
    }
  }
  if (!graphic && !collider) return false;
  Vector2 local;
  if (!RectTransformUtility::WorldToLocal(world, point, local)) return false;
  return (graphic && rect->rect().Contains(local)) ||
         (collider && collider->LocalBox().Contains(local));
}

// Most UI objects are not turned: their placement needs no sine and cosine.
Affine2D LocalMatrix(const Transform& t) {
  // With all three angles zero the matrix is just scale and offset: scale (2, 3) at (10, 20) gives
  // {2, 0, 0, 3, 10, 20}, which takes local (1, 1) to (12, 23). A tilt about x or y needs the full
  // path too, because it shrinks the picture.
  if (t.localEulerAngles.z != 0 || t.localEulerAngles.x != 0 || t.localEulerAngles.y != 0) {
    return t.LocalMatrix();
  }
  return {t.localScale.x, 0, 0, t.localScale.y, t.localPosition.x, t.localPosition.y};
}

// Depth-first in template order, each object's world placement built from its parent's.
void Collect(GameObject& object, const Affine2D& parentWorld, Vector2 point, int& depth,
             std::vector<RaycastResult>& hits) {
  // An inactive object hides its whole branch, and the branch takes no depth numbers.
  if (!object.activeSelf()) return;
  // Handing the world matrix down costs one product per object; WorldMatrix would walk up to the
  // root again for each.
  const Affine2D world = parentWorld * LocalMatrix(*object.transform());
  // Counts active objects whether hit or not, across all roots. A root with children A and B,
  // where A has one child, numbers them 0, 1, 3, with 2 for A's child.
  const int myDepth = depth++;
  if (IsHit(object, world, point)) hits.push_back({Handle<GameObject>(&object), myDepth});
  for (const auto& child : object.children()) Collect(*child, world, point, depth, hits);
}

// Finds the nearest object, from the given one upwards, that handles the beginning of a drag or
// the drag itself. Handling only its end does not make an object a receiver.
GameObject* DragReceiver(GameObject* from) {
  for (GameObject* o = from; o; o = o->parent()) {
    if (EventSystem::HasReceiver<IBeginDragHandler>(*o) ||
        EventSystem::HasReceiver<IDragHandler>(*o)) {
      return o;
    }
  }
  return nullptr;
}

// Handles of destroyed objects read null, so they match no live object.
bool Contains(const std::vector<Handle<GameObject>>& chain, const GameObject* o) {
  return std::any_of(chain.begin(), chain.end(),
                     [o](const Handle<GameObject>& h) { return h.get() == o; });
}

}  // namespace

EventSystem& EventSystem::Instance() {
  static EventSystem instance;
  return instance;
}

// Only behaviours can be switched off; any other component that implements a handler can always
// receive.
bool EventSystem::CanReceive(const Component& component) {
  auto* b = dynamic_cast<const Behaviour*>(&component);
  return !b || b->isActiveAndEnabled();
}

// Only stores the input; handlers run later, from ProcessEvents.
void EventSystem::QueuePointer(const PointerInput& input) {
  queue_.push_back(input);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
  const Camera* camera = Camera::FirstEnabled();
  std::vector<RaycastResult> hits;
  // The bars beside the canvas show nothing, so nothing there can be tapped, not even an object
  // (a dimmer, a mask) that reaches past the canvas's edge.
  if (!Camera::OnCanvas(camera, screenPoint)) return hits;
  Vector3 world = Camera::ScreenToWorld(camera, screenPoint);
  int depth = 0;
  const Affine2D identity;
  for (const auto& root : Scene::Current().Roots()) {
    Collect(*root, identity, {world.x, world.y}, depth, hits);
  }
  std::reverse(hits.begin(), hits.end());  // nearest (drawn last) first
  return hits;
}

// Gives the topmost hit object even if it handles nothing, so it still covers what lies behind it.
GameObject* EventSystem::TopHit(Vector2 screenPoint) const {
  auto hits = RaycastAll(screenPoint);
  return hits.empty() ? nullptr : hits.front().gameObject.get();
}

void EventSystem::ProcessEvents() {
  // The queue is taken out first, so input that a handler queues waits for the next call instead
  // of growing the list being walked.
  auto queue = std::move(queue_);
  queue_.clear();
  for (const PointerInput& input : queue) {
    PointerState& state = pointers_[input.pointerId];
    switch (input.type) {
      case PointerInput::Type::Down:
        // A second down without an up ends the earlier press first, at its last known position, so
        // its up and end-drag handlers run before Press overwrites the state.
        if (state.pressed) Release(input.pointerId, state, state.position, false);
        Press(input.pointerId, state, input.screenPosition);
        break;
      case PointerInput::Type::Move:
        Move(input.pointerId, state, input.screenPosition);
        break;
      case PointerInput::Type::Up:
        Release(input.pointerId, state, input.screenPosition, input.touch);
        // A lifted finger leaves nothing to remember, while a mouse keeps its position and hover.
        // The state reference is dead after this line.
        if (input.touch) pointers_.erase(input.pointerId);
        break;
      case PointerInput::Type::Scroll:
        Scroll(input);
        break;
    }
  }
  if (GameObject* selected = selected_.get(); selected && selected->activeInHierarchy()) {
    PointerEventData data;
    Execute<IUpdateSelectedHandler>(selected, &IUpdateSelectedHandler::OnUpdateSelected, data,
                                    "OnUpdateSelected");
  }
}

// Copies the state as it is now. Callers build it afresh after changing fields, so that handlers
// see the current values.
PointerEventData EventSystem::MakeData(int pointerId, const PointerState& state) const {
  PointerEventData data;
  data.pointerId = pointerId;
  data.position = state.position;
  data.pressPosition = state.pressPosition;
  data.delta = state.delta;
  data.dragging = state.dragging;
  // The click receiver stands in when nothing took the down event, or when its receiver is gone.
  data.pointerPress = state.downReceiver ? state.downReceiver : state.clickReceiver;
  data.pointerDrag = state.dragReceiver;
  data.pointerEnter = state.enter;
  data.rawPointerPress = state.rawPress;
  return data;
}

void EventSystem::Press(int pointerId, PointerState& state, Vector2 position) {
  // Hover handlers see the jump from the last position; the delta is zeroed below, before the down
  // handlers run.
  state.delta = position - state.position;
  state.position = position;
  GameObject* hit = TopHit(position);
  UpdateHover(state, hit, MakeData(pointerId, state));

  state.pressed = true;
  state.dragging = false;
  state.eligibleForClick = true;
  state.pressPosition = position;
  state.delta = {};
  state.rawPress = hit;
  state.downReceiver = GetEventHandler<IPointerDownHandler>(hit);
  // These stay empty while the select and down handlers run, so the data those get names no drag
  // receiver yet.
  state.upReceiver = nullptr;
  state.clickReceiver = nullptr;
  state.dragReceiver = nullptr;
  FeedGui(pointerId, PointerInput::Type::Down, state);

  // Pressing where the lookup finds no select handler clears the current selection.
  Select(GetEventHandler<ISelectHandler>(hit), MakeData(pointerId, state));
  Execute<IPointerDownHandler>(state.downReceiver.get(), &IPointerDownHandler::OnPointerDown,
                               MakeData(pointerId, state), "OnPointerDown");
  // Found after the down handlers ran: they may have destroyed objects or added receivers.
  GameObject* raw = state.rawPress.get();
  state.upReceiver = GetEventHandler<IPointerUpHandler>(raw);
  state.clickReceiver = GetEventHandler<IPointerClickHandler>(raw);
  state.dragReceiver = DragReceiver(raw);
}

void EventSystem::Move(int pointerId, PointerState& state, Vector2 position) {
  state.delta = position - state.position;
  state.position = position;
  UpdateHover(state, TopHit(position), MakeData(pointerId, state));
  if (!state.pressed) return;
  FeedGui(pointerId, PointerInput::Type::Move, state);

  bool begun = false;
  // Measured from the press, not from the last move, so slow movement adds up: 3 right and 4 up of
  // the press is a distance of 5.
  if (!state.dragging && state.dragReceiver &&
      (position - state.pressPosition).Length() >= kDragThreshold) {
    state.dragging = true;
    // Only a new press sets this again, so dragging back to the start does not bring the click
    // back.
    state.eligibleForClick = false;
    begun = true;
    Execute<IBeginDragHandler>(state.dragReceiver.get(), &IBeginDragHandler::OnBeginDrag,
                               MakeData(pointerId, state), "OnBeginDrag");
  }
  // The move that begins a drag also sends the first OnDrag; later moves send one only if the
  // position changed.
  if (state.dragging && (begun || !(state.delta == Vector2{}))) {
    Execute<IDragHandler>(state.dragReceiver.get(), &IDragHandler::OnDrag,
                          MakeData(pointerId, state), "OnDrag");
  }
}

// Ends a press in a fixed order: up, click, end of drag. The receivers are cleared only after all
// three.
void EventSystem::Release(int pointerId, PointerState& state, Vector2 position, bool touch) {
  state.delta = position - state.position;
  state.position = position;
  GameObject* hit = TopHit(position);
  UpdateHover(state, hit, MakeData(pointerId, state));
  if (state.pressed) {
    // Cleared before the handlers, so IsPressed is already false inside them, while IsDragging
    // stays true until OnEndDrag has run.
    state.pressed = false;
    FeedGui(pointerId, PointerInput::Type::Up, state);
    const PointerEventData data = MakeData(pointerId, state);
    Execute<IPointerUpHandler>(state.upReceiver.get(), &IPointerUpHandler::OnPointerUp, data,
                               "OnPointerUp");
    // Read after the up handlers, one of which may have destroyed the receiver.
    GameObject* clickReceiver = state.clickReceiver.get();
    // The lookup from the object now under the pointer must end at the receiver found at the
    // press; the two objects hit may differ. It starts from the enter handle, which reads null if
    // an up handler destroyed that object.
    if (state.eligibleForClick && clickReceiver &&
        GetEventHandler<IPointerClickHandler>(state.enter.get()) == clickReceiver) {
      Execute<IPointerClickHandler>(clickReceiver, &IPointerClickHandler::OnPointerClick, data,
                                    "OnPointerClick");
    }
    if (state.dragging) {
      Execute<IEndDragHandler>(state.dragReceiver.get(), &IEndDragHandler::OnEndDrag, data,
                               "OnEndDrag");
    }
    state.dragging = false;
    state.eligibleForClick = false;
    state.rawPress = nullptr;
    state.downReceiver = nullptr;
    state.upReceiver = nullptr;
    state.clickReceiver = nullptr;
    state.dragReceiver = nullptr;
  }
  // A lifted finger hovers over nothing, so whatever it was over gets its exit, even without a
  // press.
  if (touch) ExitAll(state, MakeData(pointerId, state));
}

void EventSystem::UpdateHover(PointerState& state, GameObject* newEnter,
                              const PointerEventData& data) {
  // Null is not cut short: enter also reads null once the entered object was destroyed, and its
  // parents may still be waiting in hovered for their exit.
  if (newEnter == state.enter.get() && newEnter) return;
  std::vector<Handle<GameObject>> chain;
  // Parents count as hovered too. Going from A to B inside one Panel, the old chain is A, Panel
  // and the new one B, Panel: A gets the exit, B the enter, and Panel nothing.
  for (GameObject* o = newEnter; o; o = o->parent()) chain.emplace_back(o);
  auto old = std::move(state.hovered);
  // Stored before any handler runs; the loops below walk the local lists.
  state.hovered = chain;
  state.enter = newEnter;
  PointerEventData d = data;
  // The caller built the data before the change, so the new object is put in here; exit handlers
  // see it as well.
  d.pointerEnter = newEnter;
  // Deepest first, each object once: the pointer left what is not in the new chain and
  // entered what was not in the old one.
  for (const auto& h : old) {
    if (GameObject* o = h.get(); o && !Contains(chain, o)) {
      Execute<IPointerExitHandler>(o, &IPointerExitHandler::OnPointerExit, d, "OnPointerExit");
    }
  }
  for (const auto& h : chain) {
    if (GameObject* o = h.get(); o && !Contains(old, o)) {
      Execute<IPointerEnterHandler>(o, &IPointerEnterHandler::OnPointerEnter, d, "OnPointerEnter");
    }
  }
}

void EventSystem::ExitAll(PointerState& state, const PointerEventData& data) {
  auto old = std::move(state.hovered);
  state.hovered.clear();
  state.enter = nullptr;
  PointerEventData d = data;
  d.pointerEnter = nullptr;
  for (const auto& h : old) {
    Execute<IPointerExitHandler>(h.get(), &IPointerExitHandler::OnPointerExit, d, "OnPointerExit");
  }
}

void EventSystem::Select(GameObject* target, const PointerEventData& data) {
  if (target == selected_.get()) return;
  Handle<GameObject> old = selected_;
  // Set before the deselect handlers run, so that a selection made inside one starts from the new
  // state and can be noticed below.
  selected_ = target;
  Execute<IDeselectHandler>(old.get(), &IDeselectHandler::OnDeselect, data, "OnDeselect");
  // A deselect handler may itself have selected something else; that choice stands.
  if (selected_.get() != target) return;
  Execute<ISelectHandler>(target, &ISelectHandler::OnSelect, data, "OnSelect");
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  Select(object, PointerEventData{});
}

bool EventSystem::IsPressed(int pointerId) const {
  // A lookup that does not insert: asking about an unknown pointer gives false and creates no
  // state.
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.pressed;
}

bool EventSystem::IsDragging(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.dragging;
}

void EventSystem::Scroll(const PointerInput& input) {
  PointerEventData data = MakeData(input.pointerId, pointers_[input.pointerId]);
  // Only the copy gets the scroll position; the pointer's own state keeps its last one, so the
  // next move's delta is unaffected.
  data.position = input.screenPosition;
  data.scrollDelta = input.scrollDelta;
  Execute<IScrollHandler>(GetEventHandler<IScrollHandler>(TopHit(input.screenPosition)),
                          &IScrollHandler::OnScroll, data, "OnScroll");
  // Sent whether or not an object took the scroll, and whichever pointer owns the GUI.
  Gui::QueueEvent(
      {GuiEventType::ScrollWheel, Gui::FromScreen(input.screenPosition), input.scrollDelta});
}

void EventSystem::FeedGui(int pointerId, PointerInput::Type type, const PointerState& state) {
  // The first pointer to go down owns the GUI until it goes up. If a second finger is pressed
  // meanwhile and the first is lifted, the second stays unheard until it is pressed again.
  if (type == PointerInput::Type::Down && !guiPointer_) guiPointer_ = pointerId;
  if (guiPointer_ != pointerId) return;
  GuiEvent e;
  e.mousePosition = Gui::FromScreen(state.position);
  switch (type) {
    case PointerInput::Type::Down:
      e.type = GuiEventType::MouseDown;
      break;
    case PointerInput::Type::Move:
      e.type = GuiEventType::MouseDrag;
      // The difference of two converted points, so the delta is in the same coordinates as
      // mousePosition.
      e.delta = e.mousePosition - Gui::FromScreen(state.position - state.delta);
      break;
    case PointerInput::Type::Up:
      e.type = GuiEventType::MouseUp;
      guiPointer_.reset();
      break;
    case PointerInput::Type::Scroll:
      return;  // Scroll feeds the GUI itself
  }
  Gui::QueueEvent(e);
}

// Forgets everything silently: no up, exit or deselect handler is called.
void EventSystem::Reset() {
  queue_.clear();
  pointers_.clear();
  selected_ = nullptr;
  guiPointer_.reset();
}

}  // namespace engine
