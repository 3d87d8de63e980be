#include "widgets/ShrinkToFit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/BehaviourRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER(ShrinkToFit);

namespace {
// Room kept free at the box's edges: a window drawn at another scale rounds the font's pixel size
// up by as much as half a pixel, and the outline adds a little on each side.
constexpr float UsableShare = 0.94f;
}  // namespace

void ShrinkToFit::Fit() {
  engine::Text* text = GetComponent<engine::Text>();
  auto* box = dynamic_cast<engine::RectTransform*>(transform());
  if (!text || !box) return;
  if (maxFontSize <= 0) maxFontSize = text->fontSize;
  text->wrap = false;
  const engine::TextMeasure& measure = engine::ContentSizeFitter::measure;
  if (!measure) return;
  const float width = box->sizeDelta.x;
  if (text->text == fitted_ && width == fittedWidth_ && measure.version() == measureVersion_) {
    return;
  }
  fitted_ = text->text;
  fittedWidth_ = width;
  measureVersion_ = measure.version();
  const float room = width * UsableShare;
  text->fontSize = maxFontSize;
  float need = measure(*text).x;
  if (need <= room || need <= 0) return;
  int size = std::max(minFontSize, static_cast<int>(std::floor(maxFontSize * room / need)));
  // Glyph widths do not scale quite evenly with the size: step down until it really fits.
  for (;;) {
    text->fontSize = size;
    if (size <= minFontSize || measure(*text).x <= room) break;
    --size;
  }
}

void ShrinkToFit::On(engine::Text* text) {
  if (!text || text->gameObject()->GetComponent<ShrinkToFit>()) return;
  text->gameObject()->AddComponent<ShrinkToFit>();
}

void ShrinkToFit::Reflect(engine::Fields<ShrinkToFit>& f) {
  f.Int("maxFontSize", &ShrinkToFit::maxFontSize).Int("minFontSize", &ShrinkToFit::minFontSize);
}
