/*
 * Runs one battle from set-up to result. ShowUI fills both sides' slots, Update counts down and
 * starts the fight, and from then on the slots fire on their own beat, asking GetHitedStage whom
 * to hit and calling FightOver when nobody is left. The flags isFighting, isOver and isDraging
 * steer this: the countdown, the one-second clock and the slots check the ones that concern them
 * before acting. A win writes its records in one transaction before the stars play; the back
 * button ends the battle without a result.
 */
#include "battle/FightUI.h"

#include <string>

#include "base/DDD.h"
#include "base/GameConst.h"
#include "battle/LevelUI.h"
#include "economy/TotalGold.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/store/StoreTransaction.h"
#include "engine/time/GameTime.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "frame/GameData.h"
#include "frame/Hooks.h"
#include "frame/MusicManager.h"
#include "frame/MyLoad.h"
#include "frame/RecordData.h"
#include "frame/SoundTool.h"
#include "localisation/GameL.h"
#include "progression/MedalData.h"
#include "tables/LevelData.h"
#include "widgets/ShrinkToFit.h"

ENGINE_REGISTER(FightUI);

namespace {
constexpr float CountdownStep = 1.0f;
// The multiplier grows every this many seconds of fighting; the tip announces the first few.
constexpr int HitGradeStep = 60;
constexpr int LastTippedHitGrade = 300;
// With a step of 60 the tips come at 120, 180, 240 and 300 seconds, for multiples 2 to 5; at 60
// the multiple is still 1, so there is nothing to announce.
constexpr int FirstTippedHitGrade = 120;

// "{0}" of a format replaced by a number.
std::string Fill(std::string format, int value) {
  const size_t at = format.find("{0}");
  if (at != std::string::npos) format.replace(at, 3, std::to_string(value));
  return format;
}

std::string FastTimeText(int seconds) {
  return Fill(GameL::Text("T00010"), seconds);
}

std::string HitGradeText(int multiple) {
  return Fill(GameL::Text("T00011"), multiple);
}

}  // namespace

void FightUI::Awake() {
  RegisterInstance();
  ShrinkToFit::On(goldNumTxt.get());
  ti = engine::Time::time();
  hitMultiple = 1;
  InvokeRepeating(&FightUI::CalTime, 0.0f, 1.0f);
}

void FightUI::Start() {
  Hooks::Run(Hooks::Kind::FightGuide);
}

void FightUI::ShowUI(int id) {
  levelID = id;
  if (bgRoot) MyLoad::LoadOb("FightUI/BGL/" + std::to_string(levelID), bgRoot.get(), true, false);
  UIBase::ShowUI();
  if (levelNameTxt) levelNameTxt->text = LevelData::GetName(levelID);

  const std::vector<int> tanks = LevelData::GetTanks(levelID);
  if (tanks.empty()) {
    // A level the table does not have: no enemy to fight, so no battle starts and nothing is
    // recorded; the player leaves with the back button.
    DDD::DEvent("kv FightUI: level", levelID, "has no row in the level table; no battle");
    isOver = true;
  }
  for (size_t p = 0; p < AIStageList.size(); ++p) {
    if (FightStage* stage = AIStageList[p].get()) {
      stage->InitInfo(p < tanks.size() ? tanks[p] : 0, true);
    }
  }
  // Slots given ID 0, on either side, stay empty but start their beat all the same, so a player's
  // tank dragged into an empty slot later fires from there.
  for (const auto& stage : MyStageList) {
    if (stage) stage->InitInfo(RecordData::GetBuZhengStageTank(stage->stageIndex), false);
  }
  const int best = GameData::GetLevelFastTime(levelID);
  if (best > 0) SetFastTime(best);
  if (MusicManager* music = MusicManager::instance.get()) {
    music->PlayLevelBGM(LevelData::GetBGM(levelID));
  }
}

void FightUI::Update() {
  if (isFighting || isOver) return;
  if (heldByGuide_) {
    // The count goes on a full step after the guide lets go.
    ti = engine::Time::time();
    return;
  }
  // The next step is measured from the frame that ends this one, so each number stays a little
  // over a second.
  if (engine::Time::time() - ti <= CountdownStep) return;
  ti = engine::Time::time();
  --cdNum;
  if (cdTimeTxt) cdTimeTxt->text = std::to_string(cdNum);
  if (cdNum != 0) {
    SoundTool::Play("time_count");
    return;
  }
  StartFight();
}

void FightUI::StartFight() {
  isFighting = true;
  if (readyOb) readyOb->SetActive(false);
  SoundTool::Play("time_start");
  engine::Text* text = cdTimeTxt.get();
  if (!text) return;
  text->text = "Start";
  engine::Tween::Color(text, {1, 1, 1, 0}, 0.3f);
  engine::Handle<engine::Transform> t(text->transform());
  engine::Tween::Scale(t, 2.0f, 0.3f).OnComplete([t] {
    if (t) t->gameObject()->SetActive(false);
  });
}

// Dragging a tank does not stop this clock, though the slots hold their fire meanwhile; a guide's
// hold stops both.
void FightUI::CalTime() {
  if (!isFighting || heldByGuide_) return;
  ++fightTime;
  if (fightTime >= HitGradeStep) {
    // Whole division: 119 seconds give 1, 120 give 2. Below 60 the division would give 0, so the 1
    // set in Awake stands.
    hitMultiple = fightTime / HitGradeStep;
    if (fightTime % HitGradeStep == 0 && fightTime >= FirstTippedHitGrade &&
        fightTime <= LastTippedHitGrade) {
      ShowHitGradeTips();
    }
  }
  if (fightTimeTxt) fightTimeTxt->text = std::to_string(fightTime) + " s";
  // Both sides wiped out by one volley: nobody is left to fire, so the battle cannot end; the
  // player is told to leave.
  if (drawTipsOb && !drawTipsOb->activeSelf() && SideEmpty(MyStageList) && SideEmpty(AIStageList)) {
    drawTipsOb->SetActive(true);
  }
}

void FightUI::ShowHitGradeTips() {
  engine::Text* tip = hitGradeTipsTxt.get();
  if (!tip) return;
  engine::Tween::Kill(tip->gameObject());
  tip->text = HitGradeText(hitMultiple);
  tip->gameObject()->SetActive(true);
  engine::Handle<engine::Transform> t(tip->transform());
  t->localScale = {1, 1, 1};
  // It grows, stays two seconds, grows further and goes.
  engine::Sequence seq;
  // The whole run takes 2.4 seconds, far less than the 60 between two tips, and its end puts the
  // scale back to 1.
  seq.Append(engine::Tween::Scale(t, 2.0f, 0.2f))
      .AppendInterval(2.0f)
      .Append(engine::Tween::Scale(t, 4.0f, 0.2f))
      .AppendCallback([t] {
        t->gameObject()->SetActive(false);
        t->localScale = {1, 1, 1};
      })
      .SetLink(this);
}

FightStage* FightUI::GetMyStage(int index) const {
  for (const auto& stage : MyStageList) {
    if (stage && stage->stageIndex == index) return stage.get();
  }
  return nullptr;
}

FightStage* FightUI::GetAIStage(int index) const {
  for (const auto& stage : AIStageList) {
    if (stage && stage->stageIndex == index) return stage.get();
  }
  return nullptr;
}

// The shooter's side picks the list: an enemy looks through the player's slots, a player's tank
// through the enemy's. Slots 1, 4 and 7 use order 1, slots 2, 5 and 8 order 2, the rest order 3,
// and the first occupied slot in that order is the target; a shooter in slot 5 thus walks HitDic's
// entry for 2. On null the calling slot ends the battle in favour of its own side.
FightStage* FightUI::GetHitedStage(bool isAI, int stageIndex) const {
  int key = 3;
  if (stageIndex == 1 || stageIndex == 4 || stageIndex == 7) {
    key = 1;
  } else if (stageIndex == 2 || stageIndex == 5 || stageIndex == 8) {
    key = 2;
  }
  auto order = HitDic.find(key);
  if (order == HitDic.end()) return nullptr;
  for (int slot : order->second) {
    FightStage* stage = isAI ? GetMyStage(slot) : GetAIStage(slot);
    if (stage && stage->tankID > 0) return stage;
  }
  return nullptr;
}

// StartShort sets isShoting right after this call, and while it holds, further slots add no sound.
// The choice looks at the player's tanks alone, even for an enemy's shot, and the top tank
// outranks levels 7 to 9.
void FightUI::PlayShotSound() {
  if (isShoting) return;
  bool top = false, heavy = false;
  for (const auto& stage : MyStageList) {
    if (!stage) continue;
    top = top || stage->tankID == GameConst::MaxTankLevel;
    heavy = heavy || (stage->tankID >= 7 && stage->tankID <= 9);
  }
  SoundTool::Play(top ? "three_bullet" : heavy ? "two_bullet" : "bullet1");
}

void FightUI::FightOver(bool isMyWin) {
  // More than one slot can report the end; the first result stands, and a battle already left with
  // the back button gets none.
  if (isOver) return;
  isFighting = false;
  isOver = true;
  if (isMyWin) {
    Win();
    return;
  }
  SoundTool::Play("fail");
  if (youLose) youLose->SetActive(true);
}

void FightUI::Win() {
  SoundTool::Play("win");
  int starNum = 1;
  {
    // The win's records go together or not at all.
    engine::StoreTransaction scope;
    MedalData::CheckMedal10(levelID);
    GameData::SetLevelWinCount();
    MedalData::CheckMedal12();
    MedalData::CheckMedal15();
    if (youWin) youWin->SetActive(true);

    int best = GameData::GetLevelFastTime(levelID);
    // Strictly faster, or no time stored yet. After a best of 40, a win in 90 seconds leaves 40 in
    // the record, and the stars below are reckoned from 40, so a slower win does not lower them.
    if (best <= 0 || fightTime < best) {
      GameData::SetLevelFastTime(levelID, fightTime);
      SetFastTime(fightTime);
      best = fightTime;
    }
    // Winning an earlier level again must not pull the progress back: with 5 stored, a win on
    // level 3 changes nothing here.
    if (GameData::GetLastPassLevel() < levelID) GameData::SetLastPassLevel(levelID);

    const int reward = LevelData::GetReward(levelID);
    if (goldNumTxt) goldNumTxt->text = "+" + std::to_string(reward);
    TotalGold::AddGold(reward);

    starNum = best <= GameConst::ThreeStarTime ? 3 : best <= GameConst::TwoStarTime ? 2 : 1;
    GameData::SetLevelStar(levelID, starNum);
    MedalData::CheckMedal1(starNum);
    MedalData::CheckMedal18();
  }
  // The stars play once the transaction's scope has closed; starNum is declared outside the block
  // for that.
  PlayStarEffect(starNum);
}

void FightUI::SetFastTime(int seconds) {
  if (fastTimeTxt) fastTimeTxt->text = FastTimeText(seconds);
}

void FightUI::PlayStarEffect(int starNum) {
  // The stars come out one after the other, each growing and shrinking back.
  engine::Sequence stars;
  for (int i = 0; i < starNum && i < static_cast<int>(starList.size()); ++i) {
    engine::Handle<engine::GameObject> star = starList[i];
    // A missing star ends the row, so none after it is lit.
    if (!star) break;
    engine::Handle<engine::Transform> t(star->transform());
    stars.AppendCallback([star] { star->SetActive(true); })
        .Append(engine::Tween::Scale(t, 3.0f, 0.1f))
        .Append(engine::Tween::Scale(t, 1.0f, 0.1f));
  }
  stars.SetLink(this);
  // Meanwhile the reward's icon, then its number, pop once each.
  engine::Handle<engine::Transform> number(goldNumTxt ? goldNumTxt->transform() : nullptr);
  if (!goldTra || !number) return;
  engine::Sequence gold;
  // Each star takes 0.2 seconds, so three are done at 0.6, and the gold pops from 0.8 to 1.2.
  gold.AppendInterval(0.8f)
      .Append(engine::Tween::Scale(goldTra, 2.0f, 0.1f))
      .Append(engine::Tween::Scale(goldTra, 1.0f, 0.1f))
      .Append(engine::Tween::Scale(number, 2.0f, 0.1f))
      .Append(engine::Tween::Scale(number, 1.0f, 0.1f))
      .SetLink(this);
}

void FightUI::HoldForGuide(bool hold) {
  heldByGuide_ = hold;
  // isDraging is set as well because the slots test it before firing; the countdown and the clock
  // test heldByGuide_.
  isDraging = hold;
}

void FightUI::StartDrag() {
  isDraging = true;
}

void FightUI::EndDrag() {
  isDraging = false;
  ClearAllShots();
}

void FightUI::ClearAllShots() {
  for (const auto* side : {&AIStageList, &MyStageList}) {
    for (const auto& stage : *side) {
      if (stage && stage->tankItem) stage->tankItem->Clear();
    }
  }
}

bool FightUI::SideEmpty(const std::vector<engine::Handle<FightStage>>& side) const {
  for (const auto& stage : side) {
    // A missing slot counts as empty, and so does a side with no slots at all.
    if (stage && !stage->isEmpty()) return false;
  }
  return true;
}

void FightUI::OnBtnBackClick() {
  // Nothing more happens in this battle: no shot, no hit, no record.
  isFighting = false;
  isOver = true;
  // Comes before CloseInstance, while the window still has its slots and their tanks.
  ClearAllShots();
  CloseInstance();
  // The level window underneath shows what the battle changed, and swipes again.
  if (LevelUI* levels = LevelUI::Live()) {
    levels->enableMouse = true;
    levels->InitItem();
  }
  if (MusicManager* music = MusicManager::instance.get()) music->PlayBGM("FuBen");
}

void FightUI::Reflect(engine::Fields<FightUI>& f) {
  f.RefList("AIStageList", &FightUI::AIStageList)
      .RefList("MyStageList", &FightUI::MyStageList)
      .RefList("starList", &FightUI::starList)
      .Ref("goldNumTxt", &FightUI::goldNumTxt)
      .Ref("goldTra", &FightUI::goldTra)
      .Ref("dragRoot", &FightUI::dragRoot)
      .Ref("bgRoot", &FightUI::bgRoot)
      .Ref("youWin", &FightUI::youWin)
      .Ref("youLose", &FightUI::youLose)
      .Ref("fastTimeTxt", &FightUI::fastTimeTxt)
      .Ref("hitGradeTipsTxt", &FightUI::hitGradeTipsTxt)
      .Ref("cdTimeTxt", &FightUI::cdTimeTxt)
      .Ref("fightTimeTxt", &FightUI::fightTimeTxt)
      .Ref("levelNameTxt", &FightUI::levelNameTxt)
      .Ref("readyOb", &FightUI::readyOb)
      .Ref("drawTipsOb", &FightUI::drawTipsOb)
      .Handler("OnBtnBackClick", &FightUI::OnBtnBackClick);
}
