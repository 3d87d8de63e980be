#pragma once
// Easing curves of the tween library: progress 0..1 in, eased progress out (0 at 0, 1 at 1;
// the Back curves overshoot on the way).
namespace engine {

enum class Ease : unsigned char {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,  // the default: a standard ease-out
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
};

float EaseValue(Ease ease, float t);

}  // namespace engine
