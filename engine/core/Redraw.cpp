#include "engine/core/Redraw.h"

#include <cstring>

#include "engine/core/Component.h"

namespace engine {

std::vector<Component*>& Redraw::Watched() {
  static std::vector<Component*> watched;
  return watched;
}

Redraw::Digest& Redraw::Digest::Add(float a, float b) {
  std::uint32_t bits[2];
  std::memcpy(&bits[0], &a, sizeof a);
  std::memcpy(&bits[1], &b, sizeof b);
  return Add(static_cast<std::uint64_t>(bits[0]) << 32 | bits[1]);
}

bool Redraw::Take() {
  bool changed = marked_;
  marked_ = false;
  for (Component* c : Watched()) {
    const std::uint64_t digest = c->DrawnDigest();
    if (digest != c->drawnDigest_) {
      c->drawnDigest_ = digest;
      changed = true;
    }
  }
  return changed;
}

void Redraw::Watch(Component& component) {
  if (component.watchSlot_ >= 0) return;
  auto& watched = Watched();
  component.watchSlot_ = static_cast<std::int32_t>(watched.size());
  watched.push_back(&component);
  marked_ = true;
}

void Redraw::Unwatch(Component& component) {
  if (component.watchSlot_ < 0) return;
  auto& watched = Watched();
  // The last one takes the leaver's slot: no shifting, whatever the order of deletion.
  Component* last = watched.back();
  watched[static_cast<size_t>(component.watchSlot_)] = last;
  last->watchSlot_ = component.watchSlot_;
  watched.pop_back();
  component.watchSlot_ = -1;
  marked_ = true;
}

}  // namespace engine
