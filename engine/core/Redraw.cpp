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
  // taken for one that moved at the next look. Every digest is read each time: a few words for
  // each of a screen's few thousand components, a small share of a drawn frame.
  const bool marked = std::exchange(marked_, false);
  bool changed = false, ambientChanged = false;
  for (Component* c : Watched()) {
    const std::uint64_t digest = c->DrawnDigest();
    if (digest == c->drawnDigest_) continue;
    c->drawnDigest_ = digest;
    if (IsAmbient(c)) {
      ambientChanged = true;
    } else {
      changed = true;
    }
  }
  if (changed || marked) return Seen::Change;
  return ambientChanged ? Seen::Ambient : Seen::Nothing;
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
