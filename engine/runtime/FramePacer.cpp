#include "engine/runtime/FramePacer.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Runtime.h"

namespace engine {

namespace {
// Rounding room, in steps, for times that fall on a step's time.
constexpr double kGrid = 1e-6;
}  // namespace

double FramePacer::WaitSeconds(double now) const {
  if (!started_) return 0;
  // Wakes always fall on a step's time, so that every wait ends with whole steps to run.
  double steps = 1;
  if (busy_ && Calm()) steps = static_cast<double>(kCalmStride);
  if (!busy_) {
    // The step whose end reaches the next due time: k steps from now (at least the next one).
    const double seconds = std::min(Runtime::SecondsToNextChange(), 1e6);
    const double idleSteps = std::max(1.0, std::floor(kMaxIdleWait / step_ + kGrid));
    steps = std::clamp(std::ceil(seconds / step_ - kGrid), 1.0, idleSteps);
  }
  const double wake = origin_ + (static_cast<double>(done_) + steps - 1) * step_;
  return std::max(0.0, wake - now);
}

bool FramePacer::Calm() const {
  auto stepsIn = [this](double seconds) { return std::lround(seconds / step_); };
  return done_ - lastAmbient_ <= 2 * kCalmStride &&
         done_ - lastInput_ >= stepsIn(kCalmAfterInput) &&
         done_ - lastMotion_ >= stepsIn(kCalmAfterMotion);
}

bool FramePacer::Quiet(double wait) const {
  if (Calm()) return true;
  return !busy_ && wait >= kIdleWorkWait &&
         done_ - lastInput_ >= std::lround(kCalmAfterInput / step_);
}

void FramePacer::Turn() {
  if (!started_) {
    started_ = true;
    origin_ = loop_.Now();
  }
  double wait = WaitSeconds(loop_.Now());
  if (Quiet(wait)) {
    loop_.Idle();
    wait = WaitSeconds(loop_.Now());
  }
  const bool woken = wait > 0 && loop_.Wait(wait);
  const double now = loop_.Now();
  // Steps 0 .. due-1 have fallen due by now.
  long due = static_cast<long>(std::floor((now - origin_) / step_ + kGrid)) + 1;
  if (due - done_ > kMaxCatchUp) {
    origin_ += static_cast<double>(due - done_ - kMaxCatchUp) * step_;
    due = done_ + kMaxCatchUp;
  }
  long run = std::max(0L, due - done_);
  if (run == 0 && woken && done_ == due) run = 1;  // one step ahead, for the input
  bool input = woken;
  for (long i = 0; i < run; ++i) {
    if (i + 1 == run) input = loop_.PumpEvents() || input;
    ++done_;
    if (!loop_.Step()) {
      run = i + 1;
      break;
    }
  }
  if (run == 0) input = loop_.PumpEvents() || input;
  if (input) lastInput_ = done_;
  const Redraw::Seen seen = loop_.Present();
  if (seen == Redraw::Seen::Ambient) lastAmbient_ = done_;
  if (seen == Redraw::Seen::Change) {
    if (done_ - lastChange_ <= kMotionGap) lastMotion_ = done_;
    lastChange_ = done_;
  }
  const bool changed = seen != Redraw::Seen::Nothing;
  // A turn that ran no step keeps the pace it had.
  busy_ = run > 0 ? changed : busy_ || changed;
}

}  // namespace engine
