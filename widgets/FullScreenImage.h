#pragma once
// Sizes a background on its first frame so that it covers a 1920 x 1080 reference frame on any
// screen shape: wider screens get a wider rectangle, taller ones a taller one. Either side can
// be left as the rectangle has it.
#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRegistry.h"

class FullScreenImage : public engine::Behaviour {
 public:
  bool widthEnable = true;
  bool heightEnable = true;

  void Start() override;

  static void Reflect(engine::Fields<FullScreenImage>& f);
};
