#pragma once
// A callback field that several users may share: assigning replaces what was there, += adds to
// it. Empty until something is set; invoking an empty one does nothing.
//   EventListener::Get(holder)->onBeginDrag = [self](const auto& e) { ... };   // replaces
//   EventListener::Get(icon)->onDown += [self](engine::GameObject*) { ... };    // adds
#include <utility>

#include "engine/core/Event.h"

template <class... Args>
class Delegate : public engine::Event<Args...> {
 public:
  using Listener = typename engine::Event<Args...>::Listener;

  Delegate() = default;
  // Replaces every listener by this one; an empty function leaves none.
  Delegate& operator=(Listener listener) {
    this->RemoveAllListeners();
    if (listener) this->AddListener(std::move(listener));
    return *this;
  }
  Delegate& operator+=(Listener listener) {
    if (listener) this->AddListener(std::move(listener));
    return *this;
  }
  explicit operator bool() const { return !this->empty(); }
};
