/*
 * Copies the measured size of a text into the rectangle's sizeDelta, on the axes set to
 * PreferredSize. SetLayoutNow runs every frame, so Measure keeps the last result with its inputs
 * and calls the measure function only when one of them differs.
 */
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
  const Vector2 size = Measure(*text);
  if (horizontalFit == FitMode::PreferredSize) rect->sizeDelta.x = size.x;
  if (verticalFit == FitMode::PreferredSize) rect->sizeDelta.y = size.y;
}

Vector2 ContentSizeFitter::Measure(const Text& text) {
  // The width counts only for a wrapping text; otherwise 0 stands in, so resizing the rectangle
  // forces no new measurement.
  const float wrapWidth = text.wrap && text.transform() ? text.transform()->sizeDelta.x : 0.0f;
  Measured& m = measured_;
  // The valid flag keeps the initial, never measured entry from matching. A field that starts to
  // affect the size must be added both to this test and to the copies below.
  if (m.valid && m.measureVersion == measure.version() && m.content == text.text &&
      m.fontSize == text.fontSize && m.lineSpacing == text.lineSpacing &&
      m.wrapWidth == wrapWidth && m.richText == text.richText && m.bold == text.bold &&
      m.italic == text.italic && m.wrap == text.wrap) {
    return m.size;
  }
  m.size = measure(text);
  m.valid = true;
  m.measureVersion = measure.version();
  m.content = text.text;
  m.fontSize = text.fontSize;
  m.lineSpacing = text.lineSpacing;
  m.wrapWidth = wrapWidth;
  m.richText = text.richText;
  m.bold = text.bold;
  m.italic = text.italic;
  m.wrap = text.wrap;
  return m.size;
}

void ContentSizeFitter::Reflect(Fields<ContentSizeFitter>& f) {
  const ui_fields::EnumNames<FitMode> names = {{"Unconstrained", FitMode::Unconstrained},
                                               {"PreferredSize", FitMode::PreferredSize}};
  ui_fields::Enum(f, "horizontalFit", &ContentSizeFitter::horizontalFit, names);
  ui_fields::Enum(f, "verticalFit", &ContentSizeFitter::verticalFit, names);
}

}  // namespace engine
