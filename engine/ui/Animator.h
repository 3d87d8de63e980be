#pragma once
// A small state machine of named clips: each state has a duration and either loops or, when its
// clip ends, goes on to its next state (or holds its last frame when it names none). It starts
// in the entry state (the first state when none is named) and advances with game time while
// active and enabled.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {

template <class T>
class Fields;

class Animator : public Behaviour {
 public:
  struct State {
    std::string name;
    float duration = 1.0f;  // seconds
    bool loop = false;
    std::string next;  // the state after a clip that does not loop; empty: hold
  };
  // What a caller may keep of the current state (a snapshot).
  struct StateInfo {
    std::string name;
    float normalizedTime = 0;  // 0 at the start, 1 at the end; grows past 1 as a clip loops
    float length = 0;          // seconds
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
  };

  std::vector<State> states;
  std::string entry;   // empty: the first state
  float speed = 1.0f;  // clip time per game second
  // Runs with a state's name each time it is entered, by time or by a call (restarts included).
  Event<const std::string&> onStateEnter;

  void Update() override;

  // Goes to a state at a normalized time; an unknown name is logged and changes nothing.
  void Play(std::string_view stateName, float normalizedTime = 0);
  // The current state again from its start.
  void Restart();
  // Back to the entry state from its start, as when the animator was made.
  void Rebind();

  const std::string& CurrentStateName() const;
  bool IsName(std::string_view stateName) const { return CurrentStateName() == stateName; }
  float NormalizedTime() const;
  StateInfo CurrentState() const;
  // Advances the clip time by seconds of game time (the frame update calls it with the frame's
  // duration times speed).
  void Advance(float seconds);

  // Template fields: states as a list of {"name", "duration", "loop", "next"}, entry, speed.
  static void Reflect(Fields<Animator>& f);

 private:
  void EnsureState() const;
  int Find(std::string_view stateName) const;
  void Enter(int index, float time);

  mutable int current_ = -1;  // index into states; -1 until first needed
  mutable float time_ = 0;    // seconds into the current state's clip, loops included
  mutable bool warnedEntry_ = false;
};

}  // namespace engine
