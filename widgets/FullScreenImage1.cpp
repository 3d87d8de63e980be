/*
 * Sizes its own rectangle from the screen's width alone, ignoring the height.
 */
#include "widgets/FullScreenImage1.h"

#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"

ENGINE_REGISTER(FullScreenImage1);

void FullScreenImage1::Start() {
  engine::RectTransform* rect = transform();
  if (!rect) return;
  const long long width = engine::Screen::Width();
  // Multiplying before the integer division keeps the proportion: 1366 gives 768, not 0.
  rect->sizeDelta = {static_cast<float>(width), static_cast<float>(width * 1080 / 1920)};
}
