#pragma once
// Gold and counters are 32-bit. A sum that would leave that range stops at its edge instead of
// wrapping: a purse that wraps to a negative total would be a plainly wrong result.
#include <cstdint>
#include <limits>

class SaturatingInt {
 public:
  static constexpr int Add(int a, int b) { return Clamp(std::int64_t{a} + std::int64_t{b}); }
  static constexpr int Sub(int a, int b) { return Clamp(std::int64_t{a} - std::int64_t{b}); }

 private:
  static constexpr int Clamp(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
  }
};
