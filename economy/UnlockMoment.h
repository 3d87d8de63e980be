#pragma once
// The moment a merge first reaches a tank level on the board: the new tank's own picture shown
// large in a glow, with its level star and the banner "新坦克解锁!". It pops in, holds, fades and
// is gone after about two seconds; nothing in it takes a tap, so play goes on underneath.
#include <string_view>

#include "engine/core/GameObject.h"

class UnlockMoment {
 public:
  static constexpr std::string_view TemplateName = "TankUnlock";
  static constexpr const char* TitleKey = "T00024";
  static constexpr float PopSeconds = 0.3f;
  static constexpr float HoldSeconds = 1.5f;
  static constexpr float FadeSeconds = 0.4f;

  // Shows the moment for a tank level on the effect layer, in place of one still showing. The
  // moment's object, or none when its template is missing.
  static engine::GameObject* Show(int tankID);
};
