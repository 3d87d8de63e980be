#pragma once
// A chain of tweens that reads in order instead of nesting completion callbacks:
//
//   engine::Sequence seq;
//   seq.Append(engine::Tween::Scale(pop, 2.0f, 0.3f))
//       .Append(engine::Tween::LocalMoveY(pop, 120.0f, 0.1f))
//       .Append(engine::Tween::Fade(text, 0.0f, 0.2f))
//       .Join(engine::Tween::Scale(pop, 3.0f, 0.2f))
//       .AppendInterval(0.2f)
//       .AppendCallback([] { ... });
//
// Append starts a step when everything before it has ended; Join runs a tween alongside the
// last appended step, from the same moment. Each tween reads its start value when its own turn
// comes, so a chain of moves goes on from where the last one left off. Time carries over
// exactly from one step to the next. A sequence runs from the frame after the one that made it,
// in the tween phase. It is killed with any of its targets (Tween::Kill), and dies quietly, its
// callbacks never run, when one of its targets or its link is destroyed.
#include <functional>
#include <memory>

#include "engine/tween/Tween.h"

namespace engine {

class Object;
struct SequenceState;

class Sequence {
 public:
  Sequence() = default;

  Sequence& Append(Tween tween);
  Sequence& Join(Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  // The sequence also dies with this object (a behaviour, or the object a chain of callbacks
  // belongs to), and is killed with it.
  Sequence& SetLink(const Object* owner);
  // Called once when the whole sequence has run.
  Sequence& OnComplete(std::function<void()> callback);

  // Stops the sequence; with complete, every step left jumps to its end and its callbacks run,
  // in order.
  void Kill(bool complete = false);
  bool IsActive() const;
  // Seconds from the sequence's start to its end.
  float Duration() const;

 private:
  SequenceState& State();
  std::shared_ptr<SequenceState> state_;
};

}  // namespace engine
