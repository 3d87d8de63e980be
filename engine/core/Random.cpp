/*
 * Draws whole numbers from one shared generator, built on first use.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937& Engine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}
}  // namespace

void Random::Seed(std::uint32_t seed) {
  Engine().seed(seed);
}

int Random::Range(int min, int max) {
  // The distribution needs min <= max; Range(5, 2) returns 5 without drawing.
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max)(Engine());
}

}  // namespace engine
