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

std::vector<Component*>& Redraw::AmbientOnes() {
  static auto* ambient = new std::vector<Component*>();
  return *ambient;
}

bool Redraw::IsAmbient(const Component* component) {
  const auto& ambient = AmbientOnes();
  return std::find(ambient.begin(), ambient.end(), component) != ambient.end();
}

void Redraw::SetAmbient(Component& component, bool ambient) {
  auto& ones = AmbientOnes();
  const bool was = IsAmbient(&component);
  if (ambient && !was && component.watchSlot_ >= 0) ones.push_back(&component);
  if (!ambient && was) std::erase(ones, &component);
}

Redraw::Seen Redraw::Look() {
  // A mark is a change; the digests are still read, so that a component that just came is not
  // taken for one that moved at the next look.
  const bool marked = std::exchange(marked_, false);
  auto& watched = Watched();
  auto changedSince = [](Component* c) {
    const std::uint64_t digest = c->DrawnDigest();
    if (digest == c->drawnDigest_) return false;
    c->drawnDigest_ = digest;
    return true;
  };
  // What changed at the last full look (an animation) is likely to change again: one change is
  // enough to draw the frame, so a screen with a moving tank reads one digest a frame, not all
  // of them. Ambient decoration alone does not settle it: the rest is read to see whether
  // anything else moved too.
  const size_t hot = marked ? 0 : std::min(watched.size(), kHotSlots);
  bool hotChanged = false;
  bool hotMoved[kHotSlots] = {};
  for (size_t i = 0; i < hot; ++i) {
    hotMoved[i] = changedSince(watched[i]);
    if (hotMoved[i] && !IsAmbient(watched[i])) hotChanged = true;
  }
  if (hotChanged) {
    stale_ = true;
    return Seen::Change;
  }
  // A full look: digests left unread while frames were drawn may have changed and changed back
  // since, so after them it says so once more (the renderer's own comparison then finds whether
  // the window shows something else).
  const bool stale = stale_;
  stale_ = false;
  bool changed = false, ambientChanged = false;
  size_t front = 0;
  for (size_t i = 0; i < watched.size(); ++i) {
    // Read in order: a swap below only moves an element already looked at.
    const bool moved = (i < hot && hotMoved[i]) || changedSince(watched[i]);
    if (!moved) continue;
    if (IsAmbient(watched[i])) {
      ambientChanged = true;
    } else {
      changed = true;
    }
    if (front < kHotSlots) {
      std::swap(watched[front], watched[i]);
      watched[front]->watchSlot_ = static_cast<std::int32_t>(front);
      watched[i]->watchSlot_ = static_cast<std::int32_t>(i);
      ++front;
    }
  }
  if (changed || marked) return Seen::Change;
  if (ambientChanged) return Seen::Ambient;
  return stale ? Seen::Unread : Seen::Nothing;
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
  SetAmbient(component, false);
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
