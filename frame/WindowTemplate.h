#pragma once
// Where a window class comes from: its template (below "Prefabs/"), the layer it is created
// under, and its local position there.
#include <string_view>

#include "base/LayerType.h"
#include "engine/core/Math.h"

struct WindowTemplate {
  std::string_view path;  // "Common/PromptUI"
  LayerType layer = LayerType::UILayer;
  engine::Vector3 localPosition{0, 0, 0};
};
