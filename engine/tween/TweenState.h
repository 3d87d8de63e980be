#pragma once
// One running tween: which property of which target, its timing and its values. The public face
// is engine::Tween (Tween.h); the runner is engine::Tweens (Tweens.h). Values are kept as up to
// four floats so one code path serves positions, scales, angles, colours and alpha.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Object.h"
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

struct TweenState {
  using Values = std::array<float, 4>;

  TweenState(const Component& target, TweenProperty property, Values to, float duration);

  // Moves the tween on by dt seconds. True when it completed in this step; the caller then runs
  // TakeCompletion(). A tween whose target is gone ends here without completing.
  bool Advance(double dt);
  // Stops the tween; with complete, jumps to the final value first. True when the caller should
  // run TakeCompletion().
  bool Stop(bool complete);
  std::function<void()> TakeCompletion();
  // Runs a completion callback; a failing one is logged and the game goes on.
  static void RunCompletion(const std::function<void()>& callback);

  Component* TargetComponent() const;

  // What every frame reads comes first, so that a running tween is read from few cache lines.
  std::shared_ptr<LifeBlock> target;
  long bornFrame;  // the frame it was made in: it moves from the next frame on
  float duration;
  float delay = 0;
  int loops = 1;  // runs in all; -1 for ever
  TweenProperty property;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  bool relative = false;
  bool active = true;
  bool sequenced = false;  // a sequence moves it on, not the runner

 private:
  void Begin();
  Values Read() const;
  void Write(const Values& v) const;
  void WriteEased(float e) const;
  int Width() const;
  Values FinalValue() const;

  bool started_ = false;
  double elapsed_ = 0;
  Values from_{};
  Values delta_{};
  Values end_{};

 public:
  Values to;
  std::function<void()> onComplete;
};

}  // namespace engine
