#pragma once
// The tween runner: every live tween, moved on in the frame loop's tween phase with game time.
// The library's face is engine::Tween (Tween.h).
#include <cstddef>
#include <memory>

namespace engine {

class Component;
class GameObject;
struct SequenceState;
struct TweenState;

class Tweens {
 public:
  // Moves every tween on by dt, then every sequence: in the order they were made, each from the
  // frame after the one that made it (so one made in a completion callback starts in the next
  // tick).
  static void Tick(float dt);
  // Forgets every tween without completing any (end of a run).
  static void Clear();

  static void Add(std::shared_ptr<TweenState> tween);
  static void AddSequence(std::shared_ptr<SequenceState> sequence);
  // Stops, without completing, the tweens and sequences of one component, or of every component
  // of an object.
  static int KillTarget(const Component* target);
  static int KillObject(const GameObject* object);
  // Tweens still running or waiting for their delay.
  static size_t ActiveCount();
  // Whether the next tick has any tween or sequence to move on (cheaper than counting them).
  static bool AnyActive();
};

}  // namespace engine
