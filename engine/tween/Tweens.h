#pragma once
// The tween runner: every live tween, moved on in the frame loop's tween phase with game time.
// The library's face is engine::Tween (Tween.h).
//
// The running tweens are kept by value in one array in the order they were made, so a frame
// reads them in a row; Tween and Sequence name theirs by a TweenId. A tween's target is a plain
// pointer: the component tells the runner when it is destroyed (Component::~Component), and its
// tweens end quietly in the next tick.
#include <cstddef>
#include <functional>
#include <memory>

#include "engine/tween/TweenState.h"

namespace engine {

class Component;
class GameObject;
struct SequenceState;

class Tweens {
 public:
  // Moves every tween on by dt, then every sequence: in the order they were made, each from the
  // frame after the one that made it (so one made in a completion callback starts in the next
  // tick).
  static void Tick(float dt);
  // Forgets every tween without completing any (end of a run).
  static void Clear();

  static TweenId Add(const TweenState& tween);
  static void AddSequence(std::shared_ptr<SequenceState> sequence);
  // The state of a tween still held by the runner; null once it is gone. The pointer holds only
  // until tweens are next added or the runner next ticks.
  static TweenState* Find(TweenId id);
  // Its completion callback (set, or taken out to be run).
  static void SetCompletion(TweenId id, std::function<void()> callback);
  static std::function<void()> TakeCompletion(TweenId id);
  // Stops it; with complete, jumps to the end and runs its completion.
  static void Stop(TweenId id, bool complete);
  // A sequence is done with one of its tweens: the runner forgets it.
  static void Release(TweenId id);
  // Stops, without completing, the tweens and sequences of one component, or of every component
  // of an object.
  static int KillTarget(const Component* target);
  static int KillObject(const GameObject* object);
  // Tweens still running or waiting for their delay.
  static size_t ActiveCount();
  // Whether the next tick has any tween or sequence to move on (cheaper than counting them).
  static bool AnyActive();

  // Called by a component with tweens as it goes: they end without touching it again.
  static void TargetDestroyed(Component& target);
};

}  // namespace engine
