/*
 * Builds a timeline of steps in a shared SequenceState, which is created and registered with the
 * tween runner on first use. Each step gets a fixed start time as it is added: end marks where the
 * next one goes, lastStart where a joined one goes. Kill stops the state and then runs the
 * completion it hands back.
 */
#include "engine/tween/Sequence.h"

#include <cmath>
#include <limits>

#include "engine/tween/SequenceState.h"
#include "engine/tween/TweenState.h"
#include "engine/tween/Tweens.h"

namespace engine {

namespace {
// How long a tween runs, its delay and every loop included; for ever when it loops for ever.
double Length(const TweenState& t) {
  // An infinite length makes end infinite too, so steps appended after it never come due.
  if (t.loops < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(t.delay) + static_cast<double>(t.duration) * t.loops;
}
}  // namespace

SequenceState& Sequence::State() {
  if (!state_) {
    state_ = std::make_shared<SequenceState>();
    Tweens::AddSequence(state_);
  }
  return *state_;
}

Sequence& Sequence::Append(Tween tween) {
  SequenceState& s = State();
  TweenState* t = Tweens::Find(tween.id_);
  // A tween that is gone, ended or already in a sequence is skipped, leaving the timeline
  // unchanged.
  if (!t || !t->active || t->sequenced) return *this;
  t->sequenced = true;  // the runner leaves it to the sequence from now on
  s.lastStart = s.end;
  s.steps.push_back({s.end, tween.id_, {}});
  s.end += Length(*t);
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  SequenceState& s = State();
  TweenState* t = Tweens::Find(tween.id_);
  if (!t || !t->active || t->sequenced) return *this;
  t->sequenced = true;
  s.steps.push_back({s.lastStart, tween.id_, {}});
  // Joining 0.5 s to a 0.3 s step that starts at 0 moves end to 0.5; a shorter tween leaves it.
  s.end = std::max(s.end, s.lastStart + Length(*t));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  SequenceState& s = State();
  // lastStart stays, so a Join after an interval still starts with the step before it.
  if (std::isfinite(seconds) && seconds > 0) s.end += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  SequenceState& s = State();
  if (!callback) return *this;
  // A callback counts as a step: a tween joined next starts at its moment.
  s.lastStart = s.end;
  s.steps.push_back({s.end, TweenId{}, std::move(callback)});
  return *this;
}

Sequence& Sequence::SetLink(const Object* owner) {
  SequenceState& s = State();
  if (owner) s.link = owner->Life();
  return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> callback) {
  SequenceState& s = State();
  if (s.active) s.onComplete = std::move(callback);
  return *this;
}

void Sequence::Kill(bool complete) {
  if (state_ && state_->Stop(complete)) TweenState::RunCompletion(state_->TakeCompletion());
}

bool Sequence::IsActive() const {
  return state_ && state_->active;
}

float Sequence::Duration() const {
  return state_ ? static_cast<float>(state_->end) : 0.0f;
}

}  // namespace engine
