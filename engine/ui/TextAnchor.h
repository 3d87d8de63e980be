#pragma once
// Where content sits inside a rectangle: texts in their rect, children in a layout group.
#include <utility>
#include <vector>

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// Each anchor with its name as templates write it ("MiddleCenter").
const std::vector<std::pair<const char*, TextAnchor>>& TextAnchorNames();

// The share of the free space before the content: x 0 left, 0.5 centre, 1 right; y 0 top,
// 0.5 middle, 1 bottom.
struct AnchorShare {
  float x, y;
};
AnchorShare AnchorShareOf(TextAnchor anchor);

}  // namespace engine
