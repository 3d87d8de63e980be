#pragma once
// Sizes a picture on its first frame to the screen's width at 1920 x 1080 proportions (the
// height in whole pixels, rounded down).
#include "engine/core/Behaviour.h"

class FullScreenImage1 : public engine::Behaviour {
 public:
  void Start() override;
};
