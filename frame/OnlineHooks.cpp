#include "frame/OnlineHooks.h"

#include <array>

#include "base/DDD.h"

namespace {
constexpr size_t kKinds = 2;

// Function-local, so a registration from another file's static initialiser finds it built.
std::array<std::function<void()>, kKinds>& Hooks() {
  static std::array<std::function<void()>, kKinds> hooks;
  return hooks;
}
}  // namespace

bool OnlineHooks::Register(Kind kind, std::function<void()> run) {
  Hooks()[static_cast<size_t>(kind)] = std::move(run);
  return true;
}

bool OnlineHooks::Run(Kind kind) {
  const auto& run = Hooks()[static_cast<size_t>(kind)];
  if (!run) {
    DDD::DD("kv online: nothing is registered for", static_cast<int>(kind));
    return false;
  }
  run();
  return true;
}
