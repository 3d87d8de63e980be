#pragma once
// One running sequence: its steps on a timeline, moved on by the tween runner (Tweens.h) after
// the single tweens. The public face is engine::Sequence (Sequence.h).
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/TweenState.h"

namespace engine {

class Component;
class GameObject;

struct SequenceState {
  struct Step {
    double at = 0;  // seconds from the sequence's start
    TweenId tween;  // or (slot -1: none)
    std::function<void()> callback;
    double consumed = 0;  // seconds already given to the tween
    bool done = false;
  };

  SequenceState();

  // Moves the sequence on by dt seconds. True when it ended in this step; the caller then runs
  // TakeCompletion().
  bool Advance(double dt);
  // Stops it; with complete, the steps left end and call back first. True when the caller should
  // run TakeCompletion().
  bool Stop(bool complete);
  std::function<void()> TakeCompletion();
  // Whether one of its tweens or its link is the component, or sits on the object.
  bool Involves(const Component* component, const GameObject* object) const;
  // Tweens of it still to run.
  size_t LiveTweens() const;

  std::vector<Step> steps;
  double lastStart = 0;  // where a joined tween starts
  double end = 0;
  std::shared_ptr<LifeBlock> link;
  std::function<void()> onComplete;
  long bornFrame;
  bool active = true;

 private:
  bool TargetGone() const;
  void Die();
  double elapsed_ = 0;
};

}  // namespace engine
