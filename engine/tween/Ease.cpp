/*
 * Maps tween progress to eased progress with one closed formula per curve, holding the ends at
 * exactly 0 and 1.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // the usual overshoot, about 10%
}  // namespace

float EaseValue(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      // The two halves meet at t = 0.5, where both give 0.5.
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::InBack:
      // Dips below 0 first: t = 0.5 gives about -0.088.
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      // InBack mirrored through u = t - 1: t = 0.5 gives about 1.088, past the target.
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
  }
  // Reached for a value outside the enum, which then runs linearly.
  return t;
}

}  // namespace engine
