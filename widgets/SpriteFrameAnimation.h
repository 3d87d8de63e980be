#pragma once
// Steps an image through a list of pictures at FPS pictures a second, forward or backward, once
// or looping. A forward run that ends without Loop goes back to the first picture and calls
// onFinish once; a backward one stops on the first picture without calling it.
#include <memory>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

class SpriteFrameAnimation : public engine::Behaviour {
 public:
  using FinishEvent = engine::Event<>;

  engine::Handle<engine::Image> ImageSource;  // the object's own image once it is created
  int mCurFrame = 0;                          // the picture shown
  float mDelta = 0;                           // seconds gathered since the last step
  float FPS = 5;
  std::vector<std::shared_ptr<engine::Sprite>> SpriteFrames;
  bool IsPlaying = false;
  bool Foward = true;  // forward; backward when false
  bool AutoPlay = false;
  bool Loop = false;
  FinishEvent onFinish;

  int FrameCount() const { return static_cast<int>(SpriteFrames.size()); }

  void Play();  // forward, from the picture shown
  void PlayReverse();
  void Pause();
  void Resume();
  void Stop();    // back to the first picture, not playing
  void Rewind();  // back to the first picture, playing forward

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(engine::Fields<SpriteFrameAnimation>& f);

 private:
  // Shows picture i at its own pixel size.
  void ShowFrame(int index);
};
