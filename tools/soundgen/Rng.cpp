/*
 * Hashes names into seeds and expands a seed into a repeatable stream that Uniform and Below draw
 * from.
 */
#include "Rng.h"

namespace soundgen {

std::uint64_t Rng::SeedFor(std::string_view name) {
  // FNV-1a: stable across platforms and compilers, unlike std::hash.
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::uint64_t Rng::Next() {
  state += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double Rng::Uniform() {
  // Keeps 53 bits, as many as a double holds exactly, so the result cannot round up to 1.
  return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

int Rng::Below(int count) {
  if (count <= 0) return 0;
  return static_cast<int>(Next() % static_cast<std::uint64_t>(count));
}

}  // namespace soundgen
