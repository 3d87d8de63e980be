#pragma once
#include <memory>

#include "engine/assets/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

template <class T>
class Fields;

// A picture stretched over its RectTransform, tinted by colour. With a fill amount below 1 only
// part of it is drawn (horizontal fill from the left, as hit-point bars need).
class Image : public Graphic {
 public:
  Image() { kind_ = ComponentKind::Image; }
  enum class FillMethod { Horizontal, Vertical };
  std::shared_ptr<Sprite> sprite;  // none: a plain coloured rectangle
  float fillAmount = 1.0f;
  FillMethod fillMethod = FillMethod::Horizontal;
  bool preserveAspect = false;

  void SetNativeSize();  // the rectangle takes the sprite's natural size (none: unchanged)

  // Template fields: sprite (an asset path, "Textures/Coin"), color, fillAmount, fillMethod
  // ("Horizontal", "Vertical"), preserveAspect, raycastTarget.
  static void Reflect(Fields<Image>& f);

 protected:
  std::uint64_t DrawnDigest() const override;
};

template <>
struct KindOf<Image> {
  static constexpr ComponentKind value = ComponentKind::Image;
};

}  // namespace engine
