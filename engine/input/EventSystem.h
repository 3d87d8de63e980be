#pragma once
// The event system: turns raw pointer input (queued by the front end or the scripted driver)
// into pointer events on the objects hit, nearest (drawn last) first.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/input/PointerHandlers.h"

namespace engine {

class GameObject;

struct PointerInput {
  enum class Type { Down, Move, Up };
  Type type;
  int pointerId = 0;
  Vector2 screenPosition;  // pixels, origin bottom-left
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
  // Delivers queued input as events (the frame loop's first phase).
  void ProcessEvents();
  // Every UI object under a screen point, nearest first.
  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
  void Reset();
};

}  // namespace engine
