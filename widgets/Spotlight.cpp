#include "widgets/Spotlight.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/BehaviourRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

ENGINE_REGISTER(Spotlight);

float Spotlight::CornerRadius() const {
  const float half = std::max(0.0f, std::min(holeSize.x, holeSize.y) / 2);
  // Whole units, so the rows of the rounded ends fall on whole units too.
  return std::floor(radius < 0 ? half : std::min(radius, half));
}

bool Spotlight::IsLit(engine::Vector2 p) const {
  const float r = CornerRadius();
  // Distance past the straight part of the hole, on each axis.
  const float dx = std::max(0.0f, std::abs(p.x - holeCenter.x) - (holeSize.x / 2 - r));
  const float dy = std::max(0.0f, std::abs(p.y - holeCenter.y) - (holeSize.y / 2 - r));
  if (std::abs(p.x - holeCenter.x) > holeSize.x / 2) return false;
  if (std::abs(p.y - holeCenter.y) > holeSize.y / 2) return false;
  return dx * dx + dy * dy <= r * r;
}

void Spotlight::Band(float left, float bottom, float right, float top) {
  if (right <= left || top <= bottom) return;
  std::unique_ptr<engine::GameObject> band = engine::GameObject::CreateDetached("Band");
  engine::RectTransform& t = *band->transform();
  t.sizeDelta = {right - left, top - bottom};
  t.localPosition = {(left + right) / 2, (bottom + top) / 2, 0};
  auto* image = band->AddComponent<engine::Image>();
  image->color = color;
  image->raycastTarget = false;
  gameObject()->AdoptChild(std::move(band));
}

void Spotlight::Build() {
  if (built_) return;
  built_ = true;
  const float left = holeCenter.x - holeSize.x / 2, right = holeCenter.x + holeSize.x / 2;
  const float bottom = holeCenter.y - holeSize.y / 2, top = holeCenter.y + holeSize.y / 2;
  const float r = CornerRadius();
  const float farLeft = left - reach, farRight = right + reach;
  // Above and below the hole, the whole width.
  Band(farLeft, top, farRight, top + reach);
  Band(farLeft, bottom - reach, farRight, bottom);
  // Beside its straight part.
  Band(farLeft, bottom + r, left, top - r);
  Band(right, bottom + r, farRight, top - r);
  if (r <= 0) return;
  // Along the rounded ends, one unit-high row at a time: each row's bands reach in to where the
  // curve is at the row's middle height. Rows of whole units on a hole of whole units share
  // their edges exactly, so neighbouring rows never leave a line between them.
  const int rows = static_cast<int>(std::ceil(r));
  for (int i = 0; i < rows; ++i) {
    const float from = static_cast<float>(i), to = std::min(static_cast<float>(i + 1), r);
    const float depth = (from + to) / 2;  // up (or down) from where the curve begins
    const float inset = r - std::sqrt(std::max(0.0f, r * r - depth * depth));
    for (const auto& [low, high] :
         {std::pair{top - r + from, top - r + to}, std::pair{bottom + r - to, bottom + r - from}}) {
      Band(farLeft, low, left + inset, high);
      Band(right - inset, low, farRight, high);
    }
  }
}

void Spotlight::Reflect(engine::Fields<Spotlight>& f) {
  f.Vec2("holeCenter", &Spotlight::holeCenter)
      .Vec2("holeSize", &Spotlight::holeSize)
      .Float("radius", &Spotlight::radius)
      .ColorField("color", &Spotlight::color)
      .Float("reach", &Spotlight::reach);
}
