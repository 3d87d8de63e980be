/*
 * Holds the parts of a picture that need code: taking the sprite's size, summing up the drawn
 * state as a digest, and reading template fields with their checks. A wrong value in a template is
 * reported through the field context.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/ui/UiFields.h"

namespace engine {

void Image::SetNativeSize() {
  RectTransform* rect = transform();
  if (!sprite || !rect) return;
  rect->sizeDelta = {static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
}

std::uint64_t Image::DrawnDigest() const {
  Redraw::Digest d;
  d.Add(Graphic::DrawnDigest()).Add(sprite.get()).Add(fillAmount);
  // The method sits above the lowest bit, which holds preserveAspect, so the two cannot mix:
  // Vertical with the aspect preserved gives 1 * 2 + 1 = 3.
  return d.Add(static_cast<std::uint64_t>(fillMethod) << 1 | (preserveAspect ? 1 : 0)).value();
}

void Image::Reflect(Fields<Image>& f) {
  f.Custom("sprite", &Image::sprite,
           [](Image& image, const nlohmann::json& v, const FieldContext& ctx) {
             // An explicit null is valid and clears the sprite.
             if (v.is_null()) {
               image.sprite = nullptr;
               return;
             }
             if (!v.is_string()) return ctx.Error("expected a picture's asset path");
             image.sprite = Sprite::Load(v.get<std::string>());
             // By now the earlier sprite is already replaced, so a failed load leaves a plain
             // rectangle.
             if (!image.sprite) ctx.Error("no picture at '" + v.get<std::string>() + "'");
           })
      .ColorField("color", &Image::color)
      .Custom("fillAmount", &Image::fillAmount,
              [](Image& image, const nlohmann::json& v, const FieldContext& ctx) {
                if (!v.is_number()) return ctx.Error("expected a number from 0 to 1");
                // Template values are clamped, so 1.5 becomes 1; code that sets the field directly
                // gets no such limit.
                image.fillAmount = std::clamp(v.get<float>(), 0.0f, 1.0f);
              })
      .Bool("preserveAspect", &Image::preserveAspect)
      .Bool("raycastTarget", &Image::raycastTarget);
  ui_fields::Enum(f, "fillMethod", &Image::fillMethod,
                  ui_fields::EnumNames<FillMethod>{{"Horizontal", FillMethod::Horizontal},
                                                   {"Vertical", FillMethod::Vertical}});
}

}  // namespace engine
