#pragma once
// Recolours its object's image and text from `from` to `to` whenever the object is enabled: one
// run each time, `times` runs the first time, or runs for ever with isRepeat. Runs left are only
// counted back up when the component is created or by ResetTimes.
#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class TweenColor : public engine::Behaviour {
 public:
  engine::Color from{0, 0, 0, 0};
  engine::Color to{0, 0, 0, 0};
  engine::Handle<engine::Text> targetTxt;   // found on the object when it is enabled
  engine::Handle<engine::Image> targetImg;  // found on the object when it is enabled
  float delay = 0;
  float duration = 1;
  float times = 1;
  float _times = 0;   // runs left
  bool isImg = true;  // kept for the editor; nothing reads it
  bool isRepeat = false;

  // Stops the colour tweens of the image and the text where they are, without completing them.
  void Kill();
  void ResetTimes() { _times = times; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(engine::Fields<TweenColor>& f);

 private:
  void Run();
  void OnRunComplete();
  int run_ = 0;  // the run under way; a tween of an earlier one no longer counts
};
