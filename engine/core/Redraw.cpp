#include "engine/core/Redraw.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/Component.h"

namespace engine {

std::vector<Component*>& Redraw::Watched() {
  // Never destroyed: objects kept in other statics may still leave it at exit.
  static auto* watched = new std::vector<Component*>();
  return *watched;
}

Redraw::Digest& Redraw::Digest::Add(float a, float b) {
  std::uint32_t bits[2];
  std::memcpy(&bits[0], &a, sizeof a);
  std::memcpy(&bits[1], &b, sizeof b);
  return Add(static_cast<std::uint64_t>(bits[0]) << 32 | bits[1]);
}

bool Redraw::Take() {
  if (marked_) {
    marked_ = false;
    stale_ = true;
    return true;
  }
  auto& watched = Watched();
  auto changedSince = [](Component* c) {
    const std::uint64_t digest = c->DrawnDigest();
    if (digest == c->drawnDigest_) return false;
    c->drawnDigest_ = digest;
    return true;
  };
  // What changed at the last full look (an animation) is likely to change again: one change is
  // enough to draw the frame, so a screen with a pulsing button reads one digest a frame, not
  // all of them.
  const size_t hot = std::min(watched.size(), kHotSlots);
  bool hotChanged = false;
  for (size_t i = 0; i < hot; ++i) hotChanged = changedSince(watched[i]) || hotChanged;
  if (hotChanged) {
    stale_ = true;
    return true;
  }
  // A full look: digests left unread while frames were drawn may have changed and changed back
  // since, so after them it says true once more (the renderer's own comparison then finds
  // whether the window shows something else).
  bool changed = stale_;
  stale_ = false;
  size_t front = 0;
  for (size_t i = 0; i < watched.size(); ++i) {
    if (!changedSince(watched[i])) continue;
    changed = true;
    if (front < kHotSlots) {
      std::swap(watched[front], watched[i]);
      watched[front]->watchSlot_ = static_cast<std::int32_t>(front);
      watched[i]->watchSlot_ = static_cast<std::int32_t>(i);
      ++front;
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
