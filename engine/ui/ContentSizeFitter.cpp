#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFields.h"

namespace engine {

void ContentSizeFitter::SetLayoutNow() {
  if (!measure) return;
  const Text* text = GetComponent<Text>();
  RectTransform* rect = transform();
  if (!text || !rect) return;
  const Vector2 size = measure(*text);
  if (horizontalFit == FitMode::PreferredSize) rect->sizeDelta.x = size.x;
  if (verticalFit == FitMode::PreferredSize) rect->sizeDelta.y = size.y;
}

void ContentSizeFitter::Reflect(Fields<ContentSizeFitter>& f) {
  const ui_fields::EnumNames<FitMode> names = {{"Unconstrained", FitMode::Unconstrained},
                                               {"PreferredSize", FitMode::PreferredSize}};
  ui_fields::Enum(f, "horizontalFit", &ContentSizeFitter::horizontalFit, names);
  ui_fields::Enum(f, "verticalFit", &ContentSizeFitter::verticalFit, names);
}

}  // namespace engine
