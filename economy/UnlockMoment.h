#pragma once
// The moment the player's highest tank level rises (by a merge or a purchase): the new tank's own
// picture shown large in a glow, with its level star and the banner "最高等级提升!". It pops in,
// holds, fades and is gone after about two seconds; nothing in it takes a tap, so play goes on
// underneath. The highest level held is stored, so each level has its moment once, and a level
// first bought in the shop has none when a merge later makes another of it.
#include <string_view>

#include "engine/core/GameObject.h"

class UnlockMoment {
 public:
  static constexpr std::string_view TemplateName = "TankUnlock";
  static constexpr const char* TitleKey = "T00028";
  static constexpr float PopSeconds = 0.3f;
  static constexpr float HoldSeconds = 1.5f;
  static constexpr float FadeSeconds = 0.4f;

  // Shows the moment for a tank level on the effect layer, in place of one still showing. The
  // moment's object, or none when its template is missing.
  static engine::GameObject* Show(int tankID);

  // A tank of a level came onto the board: when that level is above every one held so far, it
  // is stored and, above the first level (every player starts there), the moment shows with its
  // sound. True when it showed.
  static bool OnTankReached(int tankID);
  // A tank found on the board at start: its level counts as held, without a moment.
  static void RememberHeld(int tankID);
};
