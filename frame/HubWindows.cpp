/*
 * Keeps one opener for each hub button, so the hub can open windows it doesn't include.
 */
#include "frame/HubWindows.h"

#include <array>
#include <utility>

#include "base/DDD.h"

namespace {
// Must match the number of Kind members, because Replace and Open index the array without a range
// check.
constexpr size_t kKinds = 4;

// Function-local, so a registration from another file's static initialiser finds it built.
std::array<std::function<void()>, kKinds>& Openers() {
  static std::array<std::function<void()>, kKinds> openers;
  return openers;
}
}  // namespace

bool HubWindows::Register(Kind kind, std::function<void()> open) {
  Replace(kind, std::move(open));
  return true;
}

std::function<void()> HubWindows::Replace(Kind kind, std::function<void()> open) {
  // The last registration wins; Register discards the opener returned here.
  return std::exchange(Openers()[static_cast<size_t>(kind)], std::move(open));
}

bool HubWindows::Open(Kind kind) {
  const auto& open = Openers()[static_cast<size_t>(kind)];
  if (!open) {
    DDD::DD("kv hub: no window is registered for button", static_cast<int>(kind));
    return false;
  }
  open();
  return true;
}
