#pragma once
// The event system: turns raw pointer input (queued by the front end or the scripted driver)
// into pointer events on the objects hit, nearest (drawn last) first.
//
// What is hit: an object active in the hierarchy whose rectangle contains the point and that
// carries a Graphic with raycastTarget, or an enabled BoxCollider2D (then its box counts).
// Nearer means drawn later: later in depth-first template order, so children over their parent
// and later siblings over earlier ones.
//
// Who receives: each event kind walks up from the object hit to the nearest object with a
// component implementing that kind's interface (a disabled or inactive behaviour does not
// count). Enter and exit go to every object of the chain from the object under the pointer up
// to the root that the pointer entered or left. A press that moves kDragThreshold pixels or
// more becomes a drag of the nearest drag receiver (IBeginDragHandler or IDragHandler) above
// the pressed object: begin-drag and drag on that move, drag on each further move, end-drag on
// release. A click is a release whose click receiver is the one the press had, with no drag.
// On release the order is: up, click, end-drag. A scroll goes to the nearest scroll receiver
// above the object under its point, and to the GUI as a ScrollWheel event.
//
// Screen points are pixels with the origin at the bottom-left, y up; they become canvas world
// points through the scene's first enabled Camera (engine/ui/Camera.h).
#include <map>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/input/PointerHandlers.h"

namespace engine {

struct PointerInput {
  enum class Type { Down, Move, Up, Scroll };
  Type type;
  int pointerId = 0;
  Vector2 screenPosition;  // pixels, origin bottom-left
  bool touch = false;      // a finger: lifting it leaves every object it was over
  Vector2 scrollDelta{};   // Scroll: wheel notches, x to the right, y up
};

struct RaycastResult {
  Handle<GameObject> gameObject;  // the object hit (before walking up to a receiver)
  int depth = 0;                  // draw order: higher is nearer
};

class EventSystem {
 public:
  static EventSystem& Instance();
  static constexpr float kDragThreshold = 10.0f;  // pixels

  void QueuePointer(const PointerInput& input);
  // Delivers queued input as events (the frame loop's first phase), then OnUpdateSelected to
  // the selected object.
  void ProcessEvents();
  // Every UI object under a screen point, nearest first.
  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
  void Reset();

  // The select receiver of the last press (null when that press selected nothing).
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // Selects an object directly: the old one gets OnDeselect, the new one OnSelect.
  void SetSelectedGameObject(GameObject* object);
  // Is this pointer pressed, and is its press a drag by now?
  bool IsPressed(int pointerId = 0) const;
  bool IsDragging(int pointerId = 0) const;

  // The receiver of one event kind for an object: the object itself or its nearest ancestor
  // with a component implementing Handler that may receive events.
  template <class Handler>
  static GameObject* GetEventHandler(GameObject* from) {
    for (GameObject* o = from; o; o = o->parent()) {
      if (HasReceiver<Handler>(*o)) return o;
    }
    return nullptr;
  }
  template <class Handler>
  static bool HasReceiver(const GameObject& object) {
    for (const auto& c : object.components()) {
      if (dynamic_cast<Handler*>(c.get()) && CanReceive(*c)) return true;
    }
    return false;
  }
  // Components receive events unless they are behaviours that are not active and enabled.
  static bool CanReceive(const Component& component);

 private:
  struct PointerState {
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta;
    Handle<GameObject> rawPress;       // the object hit by the press
    Handle<GameObject> downReceiver;   // got OnPointerDown
    Handle<GameObject> upReceiver;     // gets OnPointerUp on release
    Handle<GameObject> clickReceiver;  // gets OnPointerClick on a release over it
    Handle<GameObject> dragReceiver;   // gets the drag events once the press moves far enough
    Handle<GameObject> enter;          // the object under the pointer
    std::vector<Handle<GameObject>> hovered;  // enter and its ancestors, deepest first
  };

  void Press(int pointerId, PointerState& state, Vector2 position);
  void Move(int pointerId, PointerState& state, Vector2 position);
  void Release(int pointerId, PointerState& state, Vector2 position, bool touch);
  void Scroll(const PointerInput& input);
  void UpdateHover(PointerState& state, GameObject* newEnter, const PointerEventData& data);
  void ExitAll(PointerState& state, const PointerEventData& data);
  void Select(GameObject* target, const PointerEventData& data);
  PointerEventData MakeData(int pointerId, const PointerState& state) const;
  GameObject* TopHit(Vector2 screenPoint) const;
  void FeedGui(int pointerId, PointerInput::Type type, const PointerState& state);

  std::vector<PointerInput> queue_;
  std::map<int, PointerState> pointers_;
  Handle<GameObject> selected_;
  // The pointer whose press the immediate-mode GUI follows: the one pressed while no other was.
  std::optional<int> guiPointer_;
};

}  // namespace engine
