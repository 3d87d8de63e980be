#pragma once
// Copies of live objects (a bullet kept inside its tank, an object made in code): the copy is
// the object as it stands now, not as its template was. It gets the object's name, active
// flags, placement and size, every component with its template fields as they are now (a
// changed colour, picture, text or fill comes along), the behaviours' enabled flags, and the
// children, recursively. References that point into the copied subtree point into the copy;
// references outside it keep their target. Buttons bind their template handlers again, on the
// copy. What code added at run time (listeners, timers, tweens) is not copied. A component of a
// type the behaviour registry does not know is left out, with a log line.
#include <memory>

#include "engine/core/GameObject.h"

namespace engine {

class LiveCopy {
 public:
  // A copy put into the scene under parent (nullptr: a root), woken up when active. With
  // worldPositionStays it starts where the original is seen in the world; otherwise it keeps
  // the original's local placement under its new parent.
  static GameObject* Instantiate(const GameObject& original, GameObject* parent,
                                 bool worldPositionStays = false);
  // The same copy outside the scene, with the original's local placement.
  static std::unique_ptr<GameObject> Build(const GameObject& original);
};

}  // namespace engine
