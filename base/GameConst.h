#pragma once
// The game's design constants, compiled in and read where they are used.
#include <string_view>

#include "base/ZoneType.h"

class GameConst {
 public:
  static constexpr bool IsOfficial = false;
  static constexpr ZoneType zoneType = ZoneType::Foreign;
  static constexpr int TestTipsRoundNum = 5;
  static constexpr bool isEditorMode = false;
  static constexpr bool isShowStageName = false;
  static constexpr bool isShowStageID = false;
  static constexpr bool isShowPlayerData = true;

  // Least gold an advert pays, and the advert reward as a multiple of a tank's production.
  static constexpr int AdbGold = 3000;
  static constexpr int AdbGoldRate = 10;
  // Seconds an advert counts down before it can be closed.
  static constexpr int AdbCDTime = 9;
  // Most gold paid for time away: seven days of 86400.
  static constexpr int MaxOffGold = 604800;
  // A won battle of at most this many seconds earns three, respectively two stars.
  static constexpr int ThreeStarTime = 60;
  static constexpr int TwoStarTime = 120;
  // Gold the purse adds on each one-second beat.
  static constexpr int GoldNativeVal = 10;
  static constexpr float waitToDoTime = 2.0f;
  static constexpr float PlayerPingPongSpeed = 1.0f;
  static constexpr int MaxTankLevel = 10;

  // Rich-text colour tags. ColorRed is also the highlight of the tables' descriptions.
  static constexpr std::string_view ColorGreen = "<color=#80EA70>";
  static constexpr std::string_view ColorRed = "<color=#9A0707>";
  static constexpr std::string_view ColorChenFa = "<color=#9A0707>";
  static constexpr std::string_view ColorJiangLi = "<color=#EAA122>";
  static constexpr std::string_view ColorNormal = "<color=#1D1B1C>";
  static constexpr std::string_view ColorEnd = "</color>";
};
