/*
 * Holds the table of anchor names and turns an anchor into shares of the free space.
 */
#include "engine/ui/TextAnchor.h"

namespace engine {

const std::vector<std::pair<const char*, TextAnchor>>& TextAnchorNames() {
  static const std::vector<std::pair<const char*, TextAnchor>> names = {
      {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
      {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
      {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
      {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
      {"LowerRight", TextAnchor::LowerRight},
  };
  return names;
}

// Relies on the enumeration running row by row, three to a row: MiddleRight is 5, so x = (5 % 3) /
// 2 = 1 and y = (5 / 3) / 2 = 0.5.
AnchorShare AnchorShareOf(TextAnchor anchor) {
  const int i = static_cast<int>(anchor);
  return {static_cast<float>(i % 3) / 2.0f, static_cast<float>(i / 3) / 2.0f};
}

}  // namespace engine
