/*
 * Moves one property of one target along an eased path and tells the caller when its completion is
 * due. Advance adds up time, waits out the delay, then calls Begin once to fix the start, end and
 * delta; after that each step turns elapsed time into a run number and a progress, and writes the
 * eased value. Read and Write map the four floats to the real fields, and Width says how many of
 * them count. Stop can end the tween early, by way of the same Begin and FinalValue.
 */
#include "engine/tween/TweenState.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/time/GameTime.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
// Fixed frames of 1/60 s summed in floating point land a hair short of round durations; a tween
// due within this much counts as done, as the timers do.
constexpr double kDueEpsilon = 1e-6;

// The signed turn from a to b the short way round, in (-180, 180].
float ShortestTurn(float a, float b) {
  // fmod drops whole turns and leaves a value between -360 and 360, so one correction is enough:
  // 350 to 10 gives -340, then +20. Exactly -180 becomes +180, so a half turn goes the positive
  // way.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

bool IsGraphicProperty(TweenProperty p) {
  return p == TweenProperty::Color || p == TweenProperty::Alpha;
}
}  // namespace

// A duration that is negative, infinite or NaN becomes 0, which Advance finishes on the first step
// after the delay.
TweenState::TweenState(Component& targetComponent, TweenProperty prop, Values toValue,
                       float seconds)
    : target(&targetComponent),
      bornFrame(Time::frameCount()),
      duration(std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f),
      property(prop),
      end_(toValue) {}

int TweenState::Width() const {
  switch (property) {
    case TweenProperty::Position:
    case TweenProperty::LocalPosition:
    case TweenProperty::LocalScale:
    case TweenProperty::LocalEulerAngles:
      return 3;
    case TweenProperty::Color:
      return 4;
    default:
      return 1;
  }
}

// The casts are unchecked: the property must fit the component's real type, and the target must
// not be null. Write relies on the same.
TweenState::Values TweenState::Read() const {
  Component* c = target;
  if (IsGraphicProperty(property)) {
    const engine::Color col = static_cast<Graphic*>(c)->color;
    if (property == TweenProperty::Alpha) return {col.a, 0, 0, 0};
    return {col.r, col.g, col.b, col.a};
  }
  auto* t = static_cast<Transform*>(c);
  switch (property) {
    case TweenProperty::Position: {
      Vector3 p = t->position();
      return {p.x, p.y, p.z, 0};
    }
    case TweenProperty::PositionX:
      return {t->position().x, 0, 0, 0};
    case TweenProperty::PositionY:
      return {t->position().y, 0, 0, 0};
    case TweenProperty::LocalPosition:
      return {t->localPosition.x, t->localPosition.y, t->localPosition.z, 0};
    case TweenProperty::LocalPositionX:
      return {t->localPosition.x, 0, 0, 0};
    case TweenProperty::LocalPositionY:
      return {t->localPosition.y, 0, 0, 0};
    case TweenProperty::LocalPositionZ:
      return {t->localPosition.z, 0, 0, 0};
    case TweenProperty::LocalScale:
      return {t->localScale.x, t->localScale.y, t->localScale.z, 0};
    case TweenProperty::LocalEulerAngles:
      return {t->localEulerAngles.x, t->localEulerAngles.y, t->localEulerAngles.z, 0};
    default:
      return {};
  }
}

void TweenState::Write(const Values& v) const {
  Component* c = target;
  if (IsGraphicProperty(property)) {
    engine::Color& col = static_cast<Graphic*>(c)->color;
    if (property == TweenProperty::Alpha) {
      col.a = v[0];
    } else {
      col = {v[0], v[1], v[2], v[3]};
    }
    return;
  }
  auto* t = static_cast<Transform*>(c);
  switch (property) {
    case TweenProperty::Position:
      t->SetPosition({v[0], v[1], v[2]});
      break;
    case TweenProperty::PositionX: {
      // The other world axes are read afresh on each write, so whatever else moves them keeps its
      // effect.
      Vector3 p = t->position();
      p.x = v[0];
      t->SetPosition(p);
      break;
    }
    case TweenProperty::PositionY: {
      Vector3 p = t->position();
      p.y = v[0];
      t->SetPosition(p);
      break;
    }
    case TweenProperty::LocalPosition:
      t->localPosition = {v[0], v[1], v[2]};
      break;
    case TweenProperty::LocalPositionX:
      t->localPosition.x = v[0];
      break;
    case TweenProperty::LocalPositionY:
      t->localPosition.y = v[0];
      break;
    case TweenProperty::LocalPositionZ:
      t->localPosition.z = v[0];
      break;
    case TweenProperty::LocalScale:
      t->localScale = {v[0], v[1], v[2]};
      break;
    case TweenProperty::LocalEulerAngles:
      t->localEulerAngles = {v[0], v[1], v[2]};
      break;
    default:
      break;
  }
}

void TweenState::Begin() {
  started = true;
  // Read at the start and not at creation, so changes made to the target during the delay count.
  from_ = Read();
  // end_ is overwritten below, so the requested value is copied first. From 5 with a request of 3,
  // a relative tween ends at 8 with delta 3; an absolute one ends at 3 with delta -2. A second
  // call would add a relative offset again.
  const Values to = end_;
  const int n = Width();
  for (int i = 0; i < n; ++i) {
    if (relative) {
      end_[i] = from_[i] + to[i];
      delta_[i] = to[i];
    } else {
      end_[i] = to[i];
      delta_[i] = property == TweenProperty::LocalEulerAngles ? ShortestTurn(from_[i], to[i])
                                                              : to[i] - from_[i];
    }
  }
}

// The ends are written exactly (a rotation ends on the angle asked for, not on it plus a turn);
// in between the value runs from the start along delta.
void TweenState::WriteEased(float e) const {
  if (e == 1.0f) return Write(end_);
  if (e == 0.0f) return Write(from_);
  Values v{};
  const int n = Width();
  for (int i = 0; i < n; ++i) v[i] = from_[i] + delta_[i] * e;
  Write(v);
}

TweenState::Values TweenState::FinalValue() const {
  // An even number of yoyo runs finishes where it began: 2 runs go out and back, 3 finish at the
  // end value. from_ is only meaningful after Begin.
  bool backAtStart = loops > 0 && loopType == LoopType::Yoyo && loops % 2 == 0;
  return backAtStart ? from_ : end_;
}

bool TweenState::Advance(double dt) {
  if (!active) return false;
  if (!target) {
    active = false;
    return false;
  }
  elapsed += dt;
  if (!started) {
    if (elapsed + kDueEpsilon < delay) return false;
    Begin();
  }
  // Time past the delay counts towards the first run: delay 0.2 and elapsed 0.25 give t = 0.05.
  const double t = elapsed - delay;
  // A zero duration finishes here even with endless loops, which also keeps it out of the
  // divisions below.
  if (duration <= 0 || (loops > 0 && t + kDueEpsilon >= static_cast<double>(duration) * loops)) {
    Write(FinalValue());
    active = false;
    return true;
  }
  // With duration 0.5 and t = 0.8, run is 1 and p is 0.6. Under Yoyo an odd run goes backward, so
  // the ease gets 0.4 and the value retraces the same curve.
  const double run = std::floor(t / duration);
  const float p = static_cast<float>((t - run * duration) / duration);
  const bool backward = loopType == LoopType::Yoyo && std::fmod(run, 2.0) != 0.0;
  WriteEased(EaseValue(ease, backward ? 1.0f - p : p));
  return false;
}

bool TweenState::Stop(bool complete) {
  if (!active) return false;
  // Cleared before anything else, so a second Stop returns false and the completion is not
  // reported twice.
  active = false;
  if (!complete || !target) return false;
  // A tween still in its delay has no start value or resolved end yet.
  if (!started) Begin();
  Write(FinalValue());
  return true;
}

void TweenState::RunCompletion(const std::function<void()>& callback) {
  if (!callback) return;
  // An exception leaving here would break off the runner's tick before the remaining tweens had
  // moved.
  try {
    callback();
  } catch (const std::exception& e) {
    Log::Warning(std::string("tween: completion callback failed: ") + e.what());
  } catch (...) {
    Log::Warning("tween: completion callback failed");
  }
}

}  // namespace engine
