#pragma once
// The base behaviour of every window. It declares the callback a prompt runs for its answer.
#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class KvBase : public engine::Behaviour {
 public:
  // No arguments, no result, and it may be empty. A plain callable converts to an event with
  // that one listener, so a caller writes PromptUI::Show(text, [] { ... }, {}).
  class FinishEvent : public engine::Event<> {
   public:
    FinishEvent() = default;
    template <class F>
    requires std::invocable<F&> &&(!std::is_base_of_v<engine::Event<>, std::decay_t<F>>)
        FinishEvent(F call) {  // NOLINT: converting on purpose
      std::function<void()> listener(std::move(call));
      if (listener) AddListener(std::move(listener));
    }
  };
};
