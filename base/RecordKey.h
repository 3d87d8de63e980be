#pragma once
// Every key the player's records are stored under, in one place. A key is a fixed text, or a fixed
// prefix directly followed by an identifier in decimal ("stage3", "LevelStar12"); the guide marks
// are the one exception and end in the guide's member name ("NewbieFinishqMain").
// The spellings are the save format: never change one, or players lose that record.
#include <string>
#include <string_view>

#include "base/GuideStyle.h"

class RecordKey {
 public:
  // Game-wide integers.
  static constexpr std::string_view TotalGold = "TotalGold";
  static constexpr std::string_view MusicMute = "MusicMute";
  static constexpr std::string_view LocalLanguage = "LocalLanguage";
  static constexpr std::string_view LastPassLevel = "LastPassLevel";
  static constexpr std::string_view LevelWinCount = "LevelWinCount";
  static constexpr std::string_view TopTankCount = "TopTankCount";
  static constexpr std::string_view DragFightCount = "DragFightCount";
  static constexpr std::string_view AdbOpenCount = "AdbOpenCount";
  static constexpr std::string_view InvestTotalGold = "InvestTotalGold";
  // The highest tank level a merge has made on this board; a higher one is a new tank.
  static constexpr std::string_view TankUnlockedLevel = "TankUnlockedLevel";
  // Game-wide texts.
  static constexpr std::string_view LastLoginTime = "LastLoginTime";

  // Prefixes of the per-level, per-medal, per-slot, per-tank and per-plan keys.
  static constexpr std::string_view LevelFastTimePrefix = "LevelFastTime";
  static constexpr std::string_view LevelStarPrefix = "LevelStar";
  static constexpr std::string_view MedalFinishPrefix = "MedalFinish";
  static constexpr std::string_view NewbieFinishPrefix = "NewbieFinishq";
  static constexpr std::string_view StagePrefix = "stage";
  static constexpr std::string_view BuZhengStagePrefix = "buzhengstage";
  static constexpr std::string_view FuYiTankPrefix = "FuYiTank";
  static constexpr std::string_view InvestGoldPrefix = "InvestGold";
  static constexpr std::string_view InvestStatusPrefix = "InvestStatus";

  // The one composition rule: prefix, then the identifier's decimal digits (a minus sign for a
  // negative identifier, no separator, no leading zeros).
  static std::string Of(std::string_view prefix, int id);

  static std::string LevelFastTime(int levelID) { return Of(LevelFastTimePrefix, levelID); }
  static std::string LevelStar(int levelID) { return Of(LevelStarPrefix, levelID); }
  static std::string MedalFinish(int medalID) { return Of(MedalFinishPrefix, medalID); }
  // By the guide's member name, not its number: "NewbieFinishqMain", never "NewbieFinishq2".
  static std::string NewbieFinish(GuideStyle style);
  static std::string Stage(int stageID) { return Of(StagePrefix, stageID); }
  static std::string BuZhengStage(int stageID) { return Of(BuZhengStagePrefix, stageID); }
  static std::string FuYiTank(int tankID) { return Of(FuYiTankPrefix, tankID); }
  static std::string InvestGold(int investID) { return Of(InvestGoldPrefix, investID); }
  static std::string InvestStatus(int investID) { return Of(InvestStatusPrefix, investID); }
};
