/*
 * Plays a list of named, timed states, one at a time, and announces each one entered through
 * Enter. Update feeds scaled frame time to Advance, which lets a finished state pass on to its
 * next one or hold at its end. The current index and time are chosen lazily: methods that need
 * them call EnsureState first, even the const queries. Listeners run inside Enter and may change
 * the states, so code that goes on after it must check the index again.
 */
#include "engine/ui/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/time/GameTime.h"
#include "engine/ui/UiFields.h"

namespace engine {

namespace {
std::string Where(const Animator& a) {
  return "animator on " + (a.gameObject() ? a.gameObject()->Path() : std::string("?"));
}
}  // namespace

// The first match wins when names repeat; -1 means there is none.
int Animator::Find(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

// Keeps an index that is still in range; otherwise picks the entry state, or the first one when no
// entry is named. It does not call onStateEnter. With no states the index stays -1, which callers
// must check.
void Animator::EnsureState() const {
  if (current_ >= 0 && current_ < static_cast<int>(states.size())) return;
  current_ = -1;
  time_ = 0;
  if (states.empty()) return;
  current_ = entry.empty() ? 0 : Find(entry);
  if (current_ < 0) {
    // Warned once per animator, as this can be reached every frame.
    if (!warnedEntry_) Log::Warning(Where(*this) + ": no entry state '" + entry + "'");
    warnedEntry_ = true;
    current_ = 0;
  }
}

void Animator::Enter(int index, float time) {
  // Set before the listeners run, so they see the new state as current. The index must be valid.
  current_ = index;
  time_ = time;
  const std::string name = states[index].name;  // a listener may change the states
  onStateEnter.Invoke(name);
}

void Animator::Update() {
  Advance(Time::deltaTime() * speed);
}

void Animator::Advance(float seconds) {
  EnsureState();
  if (current_ < 0) return;
  time_ += seconds;
  // Each clip that ends hands its leftover time to the next; a ring of empty clips stops after
  // one turn instead of spinning.
  for (size_t turns = 0; turns <= states.size(); ++turns) {
    const State& s = states[current_];
    // A looping state's time is not wrapped but keeps growing.
    if (s.loop || time_ < s.duration) return;
    const int next = s.next.empty() ? -1 : Find(s.next);
    if (next < 0) {
      // Pinning the time to the duration brings later steps back here without entering the state
      // again.
      time_ = s.duration;  // holds the last frame
      return;
    }
    // At 0.35 s in a 0.3 s state, the next one starts at 0.05 s.
    Enter(next, time_ - s.duration);
    EnsureState();
    if (current_ < 0) return;
  }
}

// An unknown name leaves the current state playing. The start time is a fraction of the duration,
// not clamped: 0.5 of a 2 s state starts at 1 s.
void Animator::Play(std::string_view stateName, float normalizedTime) {
  const int index = Find(stateName);
  if (index < 0) {
    Log::Warning(Where(*this) + ": no state '" + std::string(stateName) + "'");
    return;
  }
  Enter(index, normalizedTime * states[index].duration);
}

void Animator::Restart() {
  EnsureState();
  if (current_ >= 0) Enter(current_, 0);
}

// Unlike Restart, goes back to the entry state, whatever was playing.
void Animator::Rebind() {
  current_ = -1;
  EnsureState();
  if (current_ >= 0) Enter(current_, 0);
}

const std::string& Animator::CurrentStateName() const {
  static const std::string none;
  EnsureState();
  return current_ >= 0 ? states[current_].name : none;
}

float Animator::NormalizedTime() const {
  EnsureState();
  if (current_ < 0) return 0;
  const float d = states[current_].duration;
  // The whole part counts finished loops: 1.25 s into a 0.5 s loop gives 2.5. A state without
  // length reads as finished.
  return d > 0 ? time_ / d : 1.0f;
}

Animator::StateInfo Animator::CurrentState() const {
  EnsureState();
  if (current_ < 0) return {};
  const State& s = states[current_];
  return {s.name, NormalizedTime(), s.duration, s.loop};
}

void Animator::Reflect(Fields<Animator>& f) {
  f.Custom("states", &Animator::states,
           [](Animator& a, const nlohmann::json& v, const FieldContext& ctx) {
             if (!v.is_array()) return ctx.Error("expected a list of states");
             // Parsed into a local list, so a malformed entry leaves the animator's states as they
             // were.
             std::vector<State> states;
             for (size_t i = 0; i < v.size(); ++i) {
               const auto& e = v[i];
               const std::string at = "state " + std::to_string(i + 1) + ": ";
               if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
                 return ctx.Error(at + "expected {\"name\", \"duration\", \"loop\", \"next\"}");
               }
               State s;
               s.name = e["name"].get<std::string>();
               if (e.contains("duration")) {
                 if (!e["duration"].is_number() || e["duration"].get<float>() < 0) {
                   return ctx.Error(at + "duration expects seconds, 0 or more");
                 }
                 s.duration = e["duration"].get<float>();
               }
               if (e.contains("loop")) {
                 if (!e["loop"].is_boolean()) return ctx.Error(at + "loop expects true or false");
                 s.loop = e["loop"].get<bool>();
               }
               // A null next counts as left out: the state holds at its end.
               if (e.contains("next") && !e["next"].is_null()) {
                 if (!e["next"].is_string()) return ctx.Error(at + "next expects a state name");
                 s.next = e["next"].get<std::string>();
               }
               states.push_back(std::move(s));
             }
             // Checked after all entries are read, so a state may name one listed later, or
             // itself.
             for (const State& s : states) {
               bool known = s.next.empty();
               for (const State& t : states) known = known || t.name == s.next;
               if (!known) ctx.Error("state '" + s.name + "' goes on to unknown '" + s.next + "'");
             }
             a.states = std::move(states);
           })
      .String("entry", &Animator::entry)
      .Float("speed", &Animator::speed);
}

}  // namespace engine
