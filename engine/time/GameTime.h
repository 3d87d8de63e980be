#pragma once
// Game time: advanced by each frame's duration by the frame loop.
namespace engine {

class Time {
 public:
  static float time() { return static_cast<float>(time_); }
  static double timeAsDouble() { return time_; }
  static float deltaTime() { return deltaTime_; }
  static long frameCount() { return frameCount_; }

  // The frame loop's side.
  static void BeginFrame(float dt) {
    deltaTime_ = dt;
    time_ += dt;
    ++frameCount_;
  }
  static void Reset() {
    time_ = 0;
    deltaTime_ = 0;
    frameCount_ = 0;
  }

 private:
  static inline double time_ = 0;
  static inline float deltaTime_ = 0;
  static inline long frameCount_ = 0;
};

}  // namespace engine
