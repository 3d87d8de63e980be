#pragma once
// Seeded random numbers (splitmix64) so every run of the tool writes the same bytes.
#include <cstdint>
#include <string_view>

namespace soundgen {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state(seed) {}
  // A seed made from a sound's name, so each sound has its own fixed stream.
  static std::uint64_t SeedFor(std::string_view name);

  std::uint64_t Next();
  // Uniform in [0, 1).
  double Uniform();
  // Uniform in [-1, 1): white noise.
  double Noise() { return Uniform() * 2.0 - 1.0; }
  // Uniform integer in [0, count); 0 when count is not positive.
  int Below(int count);

 private:
  std::uint64_t state;
};

}  // namespace soundgen
