#pragma once
// The game-wide player records. Nothing is cached: every getter reads the store and every setter
// writes it at once. Some setters run medal rules right after they store, in a fixed order.
#include <string>

#include "base/GuideStyle.h"
#include "base/LanguageType.h"
#include "frame/RecordTime.h"

class GameData {
 public:
  static int GetTotalGold();
  // Stores the total, then runs medal rules 6, 9 and 16.
  static void SetTotalGold(int num);

  static bool IsMusicMute();
  static void SetMusicMute(bool isMute);

  // The stored language; when none was chosen, one derived from the system language (not stored).
  static LanguageType GetLocalLanguage();
  // The highest tank level a merge has made so far (0 before the first merge).
  static int GetTankUnlockedLevel();
  static void SetTankUnlockedLevel(int level);
  // Whether the player chose a language; until then the device's language decides.
  static bool IsLocalLanguageChosen();
  static void SetLocalLanguage(LanguageType lType);

  static int GetLastPassLevel();
  // The caller decides whether the level is higher than the stored one.
  static void SetLastPassLevel(int levelID);

  static int GetLevelWinCount();
  // Counts one more win.
  static void SetLevelWinCount();

  static int GetTopTankCount();
  // Counts a bought tank only when it is a level-10 tank, then runs medal rules 14 and 17.
  static void SetTopTankCount(int tankID);

  static int GetDragFightCount();
  // Counts one more tank enlisted by dragging it off the board.
  static void SetDragFightCount();

  static int GetAdbOpenCount();
  // Counts one more advert opened, or starts the count again from 0.
  static void SetAdbOpenCount(bool isClear);

  static int GetInvestTotalGold();
  // Adds one investment to the total ever invested, then runs medal rules 3 and 7 on the new total.
  static void SetInvestTotalGold(int investGold);

  static int GetLevelFastTime(int levelID);
  // Stores the time (the caller compares it with the best), then runs medal rule 8 on it.
  static void SetLevelFastTime(int levelID, int fastTime);

  static int GetLevelStar(int levelID);
  // Only a better star count is stored; then medal rules 5 and 11 run. Otherwise nothing happens.
  static void SetLevelStar(int levelID, int starNum);

  static bool GetMedalFinish(int medalID);
  // A medal once owned is never taken back.
  static void SetMedalFinish(int medalID);

  static bool IsNewbieFinish(GuideStyle style);
  static void SetNewbieFinish(GuideStyle style);

  // The date-time text of the purse's last start; empty on a first run.
  static std::string GetLastLoginTime();
  // The same, parsed; a text that is not a date-time comes back as a failure for the caller.
  static RecordTime::Reading ReadLastLoginTime();
  // Stores the current local date and time.
  static void SetLastLoginTime();

  // This build is a test build (it draws the watermark).
  static constexpr bool IsTestVersion() { return true; }
  static std::string GetVersionInfo();
};
