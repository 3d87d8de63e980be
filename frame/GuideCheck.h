#pragma once
// The screens that start a first-time guide (the board, the formation window, the battle window)
// call its check on their first frame. The guide window stands above all of them, so it registers
// its checks here and the screens include only this.
#include <functional>

#include "base/GuideStyle.h"

class GuideCheck {
 public:
  // Called once per guide from the guide window's file at static initialisation.
  static bool Register(GuideStyle style, std::function<void()> check);
  // Runs the guide's check; nothing when none is registered.
  static void Run(GuideStyle style);
};
