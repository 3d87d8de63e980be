#pragma once
// Pointer event interfaces. A component that implements one of them receives that event when
// its object (or a child without a receiver of its own) is hit. Screen positions are in pixels
// with the origin at the bottom-left, y up.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // current screen position
  Vector2 pressPosition;  // where the press began
  Vector2 delta;          // movement since the last event
  // A wheel's or touchpad's turn, in wheel notches: x to the right, y away from the player
  // (up). Only scroll events carry one.
  Vector2 scrollDelta{};
  bool dragging = false;
  Handle<GameObject> pointerPress;     // the receiver of the press
  Handle<GameObject> pointerDrag;      // the receiver of the drag
  Handle<GameObject> pointerEnter;     // the object under the pointer
  Handle<GameObject> rawPointerPress;  // the object hit by the press, before walking up
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData&) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData&) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData&) = 0;
};
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData&) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData&) = 0;
};
struct ISelectHandler {
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(const PointerEventData&) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData&) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData&) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData&) = 0;
};
// The wheel or a touchpad's two-finger scroll over the object.
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData&) = 0;
};
// The selected object (the select receiver of the last press) gets OnDeselect when a press
// selects something else or nothing, and OnUpdateSelected once a frame while it stays selected.
struct IDeselectHandler {
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(const PointerEventData&) = 0;
};
struct IUpdateSelectedHandler {
  virtual ~IUpdateSelectedHandler() = default;
  virtual void OnUpdateSelected(const PointerEventData&) = 0;
};

}  // namespace engine
