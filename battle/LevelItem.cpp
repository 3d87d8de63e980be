/*
 * Turns stored progress into the look of one planet button and decides what a click on it does.
 * InitInfo does the setup: it keeps the callback, sets picture and name, then the lock, then the
 * stars, which depend on the lock. The isLock and isNewLevel flags it leaves steer the rest:
 * OnClick refuses a locked level, and the repeating spin step turns just the frontier planet.
 * Progress is read in InitInfo alone, so a later win shows once it runs again.
 */
#include "battle/LevelItem.h"

#include <cmath>
#include <string>

#include "battle/LevelUI.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Transform.h"
#include "frame/GameData.h"
#include "frame/MyLoad.h"
#include "frame/NotifyUI.h"
#include "frame/PromptUI.h"
#include "frame/RecordData.h"
#include "frame/SoundTool.h"
#include "localisation/GameL.h"
#include "tables/LevelData.h"
#include "widgets/CommonFunc.h"

ENGINE_REGISTER(LevelItem);

namespace {
void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

// "第{0}关" in the language of the run.
std::string LevelName(int levelID) {
  // For level 3, "第{0}关" becomes "第3关"; the 3 passed to replace is the length of "{0}". A text
  // without that mark gives the bare number.
  std::string format = GameL::Key("L00065", "").value_or("{0}");
  const std::string number = std::to_string(levelID);
  const size_t at = format.find("{0}");
  if (at == std::string::npos) return number;
  return format.replace(at, 3, number);
}
// The level whose win opens this one: the row before it; 0 when it has none.
int OpeningLevel(int levelID) {
  int before = 0;
  int level = LevelData::GetFirstLevelID();
  // Bounded by the table's order, which has no loops, and by a count for a table that might.
  for (int step = 0; level > 0 && level != LevelData::NoLevelID && step < 100000; ++step) {
    if (level == levelID) return before;
    before = level;
    level = LevelData::GetNextLevelID(level);
  }
  return 0;
}
}  // namespace

void LevelItem::InitInfo(ClickEvent click) {
  clickEvent = std::move(click);
  if (iconImg) iconImg->sprite = MyLoad::LoadSprite("XingQiu/" + std::to_string(levelID));
  if (levelTxt) levelTxt->text = LevelName(levelID);
  SetLockStatus();
  SetStarStatus();
}

// Before any win just the first level is open; afterwards the frontier is the row after the last
// level won. With level 4 won and 5 next, levels up to 5 are open and 5 spins. The lock compares
// IDs, so it relies on them growing along the table.
void LevelItem::SetLockStatus() {
  const int lastPass = GameData::GetLastPassLevel();
  int frontier = 0;
  if (lastPass <= 0) {
    frontier = LevelData::GetFirstLevelID();
    isLock = levelID != frontier;
  } else {
    frontier = LevelData::GetNextLevelID(lastPass);
    isLock = levelID > frontier;
  }
  SetShown(lockOb, isLock);
  if (iconImg) iconImg->gameObject()->SetActive(!isLock);
  isNewLevel = levelID == frontier;
}

// Must run after SetLockStatus, whose isLock it reads. A locked or starless level leaves the star
// objects as they were; with 2 stars, indexes 0 and 1 are shown and 2 is hidden.
void LevelItem::SetStarStatus() {
  if (isLock) return;
  const int stars = GameData::GetLevelStar(levelID);
  if (stars <= 0) return;
  for (size_t i = 0; i < starList.size(); ++i) SetShown(starList[i], stars > static_cast<int>(i));
}

void LevelItem::OnClick() {
  if (isLock) {
    // A locked planet says what opens it.
    if (const int opening = OpeningLevel(levelID); opening > 0) {
      NotifyUI::Show(CommonFunc::FillFormat(GameL::Text("T00030"), {std::to_string(opening)}), 1);
    }
    return;
  }
  // Without a stored formation the callback is not invoked, so no flight starts; the prompt offers
  // the formation window instead.
  if (RecordData::HasBuZheng()) {
    clickEvent.Invoke(levelID);
    SoundTool::Play("gotostar");
    return;
  }
  PromptUI::Show(GameL::Text("T00009"),
                 [] {
                   if (LevelUI* levels = LevelUI::Live()) levels->OnBtnBuZheng();
                 },
                 {});
}

void LevelItem::Start() {
  // 36 steps of 10 degrees, 0.1 s apart, make one turn in about 3.6 s.
  InvokeRepeating(&LevelItem::SpinNewLevel, SpinStepSeconds, SpinStepSeconds);
}

void LevelItem::SpinNewLevel() {
  if (!isNewLevel || !iconImg) return;
  engine::Vector3& euler = iconImg->transform()->localEulerAngles;
  // Kept within one turn, so the angle never grows until it loses precision.
  euler.z = std::fmod(euler.z + SpinStepDegrees, 360.0f);
}

void LevelItem::Reflect(engine::Fields<LevelItem>& f) {
  f.Ref("iconImg", &LevelItem::iconImg)
      .Ref("lockOb", &LevelItem::lockOb)
      .Ref("starRoot", &LevelItem::starRoot)
      .RefList("starList", &LevelItem::starList)
      .Int("levelID", &LevelItem::levelID)
      .Ref("levelTxt", &LevelItem::levelTxt)
      .Handler("OnClick", &LevelItem::OnClick);
}
