#include "widgets/FullScreenImage.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"

ENGINE_REGISTER(FullScreenImage);

void FullScreenImage::Reflect(engine::Fields<FullScreenImage>& f) {
  f.Bool("widthEnable", &FullScreenImage::widthEnable)
      .Bool("heightEnable", &FullScreenImage::heightEnable);
}

// In single precision on purpose: 1440 x 1080 must come out 1440 high, where double precision
// gives 1439.99996 and the floor drops a pixel.
void FullScreenImage::Start() {
  engine::RectTransform* rect = transform();
  if (!rect) return;
  constexpr float kSixteenNine = 16.0f / 9.0f;
  const float aspect =
      static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
  engine::Vector2 size{1920, 1080};
  if (aspect > kSixteenNine) {
    size.x = std::floor(aspect * 1080.0f);
  } else if (aspect < kSixteenNine) {
    size.y = std::floor(1920.0f / aspect);
  }
  if (!widthEnable) size.x = rect->sizeDelta.x;
  if (!heightEnable) size.y = rect->sizeDelta.y;
  rect->sizeDelta = size;
}
