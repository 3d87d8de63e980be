#pragma once
// One running tween: which property of which target, its timing and its values. The public face
// is engine::Tween (Tween.h); the runner is engine::Tweens (Tweens.h), which keeps every state
// by value in one array, so that a frame reads the running tweens in a row. Values are kept as up
// to four floats so one code path serves positions, scales, angles, colours and alpha.
#include <array>
#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace engine {

class Component;

enum class TweenProperty : std::uint8_t {
  Position,  // world
  PositionX,
  PositionY,
  LocalPosition,
  LocalPositionX,
  LocalPositionY,
  LocalPositionZ,
  LocalScale,
  LocalEulerAngles,
  Color,
  Alpha,
};

// Names one tween in the runner. A tween that ended and was let go reads as gone, even when its
// place is taken by a newer one (the generation tells them apart).
struct TweenId {
  std::int32_t slot = -1;
  std::uint32_t generation = 0;
};

struct TweenState {
  using Values = std::array<float, 4>;

  TweenState(Component& target, TweenProperty property, Values to, float duration);

  // Moves the tween on by dt seconds. True when it completed in this step; the caller then runs
  // its completion. A tween whose target is gone ends here without completing.
  bool Advance(double dt);
  // Stops the tween; with complete, jumps to the final value first. True when the caller should
  // run its completion.
  bool Stop(bool complete);
  // Runs a completion callback; a failing one is logged and the game goes on.
  static void RunCompletion(const std::function<void()>& callback);

  Component* TargetComponent() const { return target; }

  // What every frame reads comes first. The target is cleared by the runner when the component
  // is destroyed, so a frame never looks past it.
  Component* target;
  double elapsed = 0;
  long bornFrame;  // the frame it was made in: it moves from the next frame on
  float duration;
  float delay = 0;
  int loops = 1;           // runs in all; -1 for ever
  std::int32_t slot = -1;  // the runner's name for it
  TweenProperty property;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  bool relative = false;
  bool active = true;
  bool sequenced = false;  // a sequence moves it on, not the runner
  bool started = false;

 private:
  void Begin();
  Values Read() const;
  void Write(const Values& v) const;
  void WriteEased(float e) const;
  int Width() const;
  Values FinalValue() const;

  Values from_{};
  Values delta_{};
  // The value asked for until the tween starts; from then on, where it ends.
  Values end_{};
};

}  // namespace engine
