/*
 * Keeps one callback per guide style and runs it on request.
 */
#include "frame/GuideCheck.h"

#include <array>

namespace {
// Indexed by GuideStyle; None (1) and the unused 0 hold nothing.
std::array<std::function<void()>, 5>& Checks() {
  static std::array<std::function<void()>, 5> checks;
  return checks;
}

// A style outside the five slots gives nullptr, so Register drops its check and Run does nothing.
// A negative value becomes a huge index and ends the same way.
std::function<void()>* Slot(GuideStyle style) {
  auto index = static_cast<size_t>(style);
  return index < Checks().size() ? &Checks()[index] : nullptr;
}
}  // namespace

bool GuideCheck::Register(GuideStyle style, std::function<void()> check) {
  if (auto* slot = Slot(style)) *slot = std::move(check);
  return true;
}

void GuideCheck::Run(GuideStyle style) {
  if (auto* slot = Slot(style); slot && *slot) (*slot)();
}
