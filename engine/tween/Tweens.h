#pragma once
// The tween runner (the library's entry points live beside it in engine/tween).
namespace engine {

class Tweens {
 public:
  static void Tick(float dt);
  static void Clear();
};

}  // namespace engine
