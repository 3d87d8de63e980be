/*
 * Keeps one callable per Hooks::Kind in an array indexed by the enum value; Register and Replace
 * overwrite a slot, and Run calls it if filled.
 */
#include "frame/Hooks.h"

#include <array>
#include <utility>

#include "base/DDD.h"

namespace {
// Counts up to the last enumerator: RequestAdb is 8, giving 9 slots. A kind added after it needs
// this line changed.
constexpr size_t kKinds = static_cast<size_t>(Hooks::Kind::RequestAdb) + 1;

// Function-local, so a registration from another file's static initialiser finds it built.
std::array<std::function<void()>, kKinds>& Registered() {
  static std::array<std::function<void()>, kKinds> registered;
  return registered;
}
}  // namespace

bool Hooks::Register(Kind kind, std::function<void()> run) {
  Replace(kind, std::move(run));
  return true;
}

std::function<void()> Hooks::Replace(Kind kind, std::function<void()> run) {
  return std::exchange(Registered()[static_cast<size_t>(kind)], std::move(run));
}

bool Hooks::Run(Kind kind) {
  const auto& run = Registered()[static_cast<size_t>(kind)];
  if (!run) {
    DDD::DD("kv hooks: nothing is registered for", static_cast<int>(kind));
    return false;
  }
  run();
  return true;
}
