/*
 * Finds what lies under a screen point and reads a slot number out of an object's name, with no
 * state kept between calls.
 */
#include "widgets/DropTarget.h"

#include <cctype>
#include <charconv>

#include "engine/core/GameObject.h"

std::vector<engine::RaycastResult> DropTarget::HitsUnder(engine::Vector2 screenPoint) {
  return engine::EventSystem::Instance().RaycastAll(screenPoint);
}

std::string DropTarget::ParentName(const std::vector<engine::RaycastResult>& hits, size_t index) {
  if (index >= hits.size()) return {};
  const engine::GameObject* hit = hits[index].gameObject.get();
  if (!hit || !hit->parent()) return {};
  return hit->parent()->name;
}

std::optional<int> DropTarget::SlotNumber(std::string_view name, std::string_view prefix) {
  // An empty prefix is refused first, since find would match it everywhere and the loop below
  // would not advance.
  if (prefix.empty() || name.find(prefix) == std::string_view::npos) return std::nullopt;
  std::string rest;
  for (size_t at = 0; at < name.size();) {
    if (name.substr(at, prefix.size()) == prefix) {
      at += prefix.size();
    } else {
      rest += name[at++];
    }
  }
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  size_t begin = 0, end = rest.size();
  while (begin < end && blank(rest[begin])) ++begin;
  while (end > begin && blank(rest[end - 1])) --end;
  // from_chars takes a minus but no plus, so the plus is skipped here, and "+-5" has to be turned
  // away by hand.
  if (begin < end && rest[begin] == '+') {
    ++begin;
    if (begin < end && rest[begin] == '-') return std::nullopt;
  }
  if (begin == end) return std::nullopt;
  int number = 0;
  auto [ptr, ec] = std::from_chars(rest.data() + begin, rest.data() + end, number);
  // Refuses numbers beyond int as well as leftovers such as "12A".
  if (ec != std::errc{} || ptr != rest.data() + end) return std::nullopt;
  return number;
}
