#pragma once
#include <memory>

#include "engine/assets/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A picture stretched over its RectTransform, tinted by colour. With a fill amount below 1 only
// part of it is drawn (horizontal fill from the left, as hit-point bars need).
class Image : public Graphic {
 public:
  enum class FillMethod { Horizontal, Vertical };
  std::shared_ptr<Sprite> sprite;  // none: a plain coloured rectangle
  float fillAmount = 1.0f;
  FillMethod fillMethod = FillMethod::Horizontal;
  bool preserveAspect = false;

  void SetNativeSize();  // the rectangle takes the sprite's natural size
};

}  // namespace engine
