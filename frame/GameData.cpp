/*
 * Reads and writes the player's records through CommonFunc, each under its own RecordKey. The
 * setters that touch medals store first and run the rules afterwards, so a rule that reads the
 * store finds the new value. Several setters don't take the value to store: some add one to a
 * counter, and the investment setter adds an amount. Apart from the language range check, the
 * saturating sums and the star comparison, values are stored as the caller gives them.
 */
#include "frame/GameData.h"

#include "base/GameConst.h"
#include "base/RecordKey.h"
#include "base/SaturatingInt.h"
#include "engine/platform/Application.h"
#include "progression/MedalData.h"
#include "widgets/CommonFunc.h"

namespace {
// Counters grow by one at a time and stop at the largest int.
void CountOne(std::string_view key) {
  // Reads, adds and writes back as separate steps. At the largest int the sum stays there instead
  // of wrapping to a negative count.
  CommonFunc::PutStoreInt(key, SaturatingInt::Add(CommonFunc::GetStoreInt(key), 1));
}
}  // namespace

int GameData::GetTotalGold() {
  return CommonFunc::GetStoreInt(RecordKey::TotalGold);
}

void GameData::SetTotalGold(int num) {
  CommonFunc::PutStoreInt(RecordKey::TotalGold, num);
  MedalData::CheckMedal6();
  MedalData::CheckMedal9();
  MedalData::CheckMedal16();
}

bool GameData::IsMusicMute() {
  // Any positive value counts as muted, though the setter writes only 1 or 0.
  return CommonFunc::GetStoreInt(RecordKey::MusicMute) > 0;
}

void GameData::SetMusicMute(bool isMute) {
  CommonFunc::PutStoreInt(RecordKey::MusicMute, isMute ? 1 : 0);
}

int GameData::GetTankUnlockedLevel() {
  return CommonFunc::GetStoreInt(RecordKey::TankUnlockedLevel);
}

void GameData::SetTankUnlockedLevel(int level) {
  CommonFunc::PutStoreInt(RecordKey::TankUnlockedLevel, level);
}

bool GameData::IsLocalLanguageChosen() {
  // Only a language the game has counts as a choice: any other stored value (a damaged or
  // hand-edited store) would leave every text blank, so the system language decides instead.
  const int stored = CommonFunc::GetStoreInt(RecordKey::LocalLanguage);
  // The range test needs Simplified to be the lowest language value and English the highest, with
  // no gaps between. A language added outside that range would be taken as not chosen until these
  // bounds move.
  return stored >= static_cast<int>(LanguageType::Simplified) &&
         stored <= static_cast<int>(LanguageType::English);
}

LanguageType GameData::GetLocalLanguage() {
  if (IsLocalLanguageChosen()) {
    return static_cast<LanguageType>(CommonFunc::GetStoreInt(RecordKey::LocalLanguage));
  }
  // The fallback is worked out on each call, so it follows a change of the device's language until
  // the player chooses one.
  std::string system = engine::Application::SystemLanguage();
  if (system == "ChineseTraditional") return LanguageType::Traditional;
  // Plain "Chinese", which names no script, counts as Simplified; a language that matches none of
  // these names gets English.
  if (system == "ChineseSimplified" || system == "Chinese") return LanguageType::Simplified;
  return LanguageType::English;
}

void GameData::SetLocalLanguage(LanguageType lType) {
  CommonFunc::PutStoreInt(RecordKey::LocalLanguage, static_cast<int>(lType));
}

int GameData::GetLastPassLevel() {
  return CommonFunc::GetStoreInt(RecordKey::LastPassLevel);
}

void GameData::SetLastPassLevel(int levelID) {
  CommonFunc::PutStoreInt(RecordKey::LastPassLevel, levelID);
}

int GameData::GetLevelWinCount() {
  return CommonFunc::GetStoreInt(RecordKey::LevelWinCount);
}

// Takes no value: each call is one win, so it must be called once per win.
void GameData::SetLevelWinCount() {
  CountOne(RecordKey::LevelWinCount);
}

int GameData::GetTopTankCount() {
  return CommonFunc::GetStoreInt(RecordKey::TopTankCount);
}

void GameData::SetTopTankCount(int tankID) {
  // Another tank leaves before the count, so the medal rules don't run for it either.
  if (tankID != GameConst::MaxTankLevel) return;
  CountOne(RecordKey::TopTankCount);
  MedalData::CheckMedal14();
  MedalData::CheckMedal17();
}

int GameData::GetDragFightCount() {
  return CommonFunc::GetStoreInt(RecordKey::DragFightCount);
}

void GameData::SetDragFightCount() {
  CountOne(RecordKey::DragFightCount);
}

int GameData::GetAdbOpenCount() {
  return CommonFunc::GetStoreInt(RecordKey::AdbOpenCount);
}

void GameData::SetAdbOpenCount(bool isClear) {
  if (isClear) {
    CommonFunc::PutStoreInt(RecordKey::AdbOpenCount, 0);
  } else {
    CountOne(RecordKey::AdbOpenCount);
  }
}

int GameData::GetInvestTotalGold() {
  return CommonFunc::GetStoreInt(RecordKey::InvestTotalGold);
}

// Takes the amount of one investment, not the new total: with 100 stored, a call with 50 stores
// 150 and hands 150 to both rules. A sum too large for an int stays at the limit.
void GameData::SetInvestTotalGold(int investGold) {
  int total = SaturatingInt::Add(GetInvestTotalGold(), investGold);
  CommonFunc::PutStoreInt(RecordKey::InvestTotalGold, total);
  MedalData::CheckMedal3(total);
  MedalData::CheckMedal7(total);
}

int GameData::GetLevelFastTime(int levelID) {
  return CommonFunc::GetStoreInt(RecordKey::LevelFastTime(levelID));
}

void GameData::SetLevelFastTime(int levelID, int fastTime) {
  CommonFunc::PutStoreInt(RecordKey::LevelFastTime(levelID), fastTime);
  // The rule judges the time just given and doesn't depend on reading the record back.
  MedalData::CheckMedal8(fastTime);
}

int GameData::GetLevelStar(int levelID) {
  return CommonFunc::GetStoreInt(RecordKey::LevelStar(levelID));
}

void GameData::SetLevelStar(int levelID, int starNum) {
  // An equal count stops here too: with 2 stars stored, 2 changes nothing and 3 is stored and runs
  // the rules.
  if (starNum <= GetLevelStar(levelID)) return;
  CommonFunc::PutStoreInt(RecordKey::LevelStar(levelID), starNum);
  MedalData::CheckMedal5();
  MedalData::CheckMedal11();
}

bool GameData::GetMedalFinish(int medalID) {
  return CommonFunc::GetStoreInt(RecordKey::MedalFinish(medalID)) > 0;
}

void GameData::SetMedalFinish(int medalID) {
  CommonFunc::PutStoreInt(RecordKey::MedalFinish(medalID), 1);
}

bool GameData::IsNewbieFinish(GuideStyle style) {
  return CommonFunc::GetStoreInt(RecordKey::NewbieFinish(style)) > 0;
}

void GameData::SetNewbieFinish(GuideStyle style) {
  CommonFunc::PutStoreInt(RecordKey::NewbieFinish(style), 1);
}

std::string GameData::GetLastLoginTime() {
  return CommonFunc::GetStoreStr(RecordKey::LastLoginTime);
}

// Reads the same record as GetLastLoginTime. Both return the earlier login only until
// SetLastLoginTime overwrites it, so read first and store afterwards.
RecordTime::Reading GameData::ReadLastLoginTime() {
  return RecordTime::Read(RecordKey::LastLoginTime);
}

void GameData::SetLastLoginTime() {
  CommonFunc::PutStoreStr(RecordKey::LastLoginTime, RecordTime::NowText());
}

std::string GameData::GetVersionInfo() {
  return engine::Application::Version();
}
