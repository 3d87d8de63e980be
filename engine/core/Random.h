#pragma once
// The game's one source of chance. It starts from the system's entropy, or from the driver's
// --seed, so a scripted run draws the same numbers every time.
#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(std::uint32_t seed);
  // A whole number from min to max, both included (max below min gives min).
  static int Range(int min, int max);
};

}  // namespace engine
