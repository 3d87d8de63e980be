#pragma once
// The size a text needs in its font, as the renderer measures it: set by assigning a function
// (or nullptr), called like one. Every assignment counts, so that a size remembered from the
// measure then in use is known to be stale once another one is set.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Math.h"

namespace engine {

class Text;

class TextMeasure {
 public:
  using Function = std::function<Vector2(const Text&)>;

  TextMeasure() = default;
  TextMeasure(const TextMeasure& other) : function_(other.function_) {}
  TextMeasure& operator=(const TextMeasure& other) {
    function_ = other.function_;
    ++version_;
    return *this;
  }
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, TextMeasure> &&
           std::is_assignable_v<Function&, F>) TextMeasure&
  operator=(F&& function) {
    function_ = std::forward<F>(function);
    ++version_;
    return *this;
  }

  Vector2 operator()(const Text& text) const { return function_(text); }
  explicit operator bool() const { return static_cast<bool>(function_); }
  // How many times a measure was set.
  std::uint64_t version() const { return version_; }

 private:
  Function function_;
  std::uint64_t version_ = 0;
};

}  // namespace engine
