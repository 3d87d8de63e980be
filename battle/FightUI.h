#pragma once
// The battle window: nine enemy slots filled from the level's row against nine player slots
// filled from the stored formation, a countdown, then a fight in which every tank fires on a
// common 2-second beat until one side finds no target. It keeps the fight clock with its growing
// damage multiplier, picks every shot's target, and books a win: best time, stars, the highest
// level won, the win counter, the reward and the medal checks.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "battle/FightStage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "frame/WindowSingleton.h"

class FightUI : public WindowSingleton<FightUI> {
 public:
  static constexpr WindowTemplate Template{"FightUI/FightUI", LayerType::UILayer};
  // Slots per side.
  static constexpr int StageCount = 9;

  std::vector<engine::Handle<FightStage>> AIStageList;
  std::vector<engine::Handle<FightStage>> MyStageList;
  // The win panel's stars, hidden until the star effect shows them.
  std::vector<engine::Handle<engine::GameObject>> starList;
  engine::Handle<engine::Text> goldNumTxt;
  engine::Handle<engine::Transform> goldTra;
  // A dragged player tank is moved under it.
  engine::Handle<engine::Transform> dragRoot;
  engine::Handle<engine::GameObject> bgRoot;
  engine::Handle<engine::GameObject> youWin;
  engine::Handle<engine::GameObject> youLose;
  engine::Handle<engine::Text> fastTimeTxt;
  engine::Handle<engine::Text> hitGradeTipsTxt;
  // A tank has fired and no red number has shown since: no further shot sound plays.
  bool isShoting = false;
  // Seconds of fighting so far.
  int fightTime = 0;
  // A player tank is being dragged (or the guide holds the fight): nobody fires.
  bool isDraging = false;
  // Target slots in order of priority, by the firing slot's column (1, 2, 3).
  std::map<int, std::array<int, StageCount>> HitDic = {
      {1, {1, 4, 7, 2, 5, 8, 3, 6, 9}},
      {2, {2, 5, 8, 1, 4, 7, 3, 6, 9}},
      {3, {3, 6, 9, 2, 5, 8, 1, 4, 7}},
  };
  bool isFighting = false;
  engine::Handle<engine::Text> cdTimeTxt;
  engine::Handle<engine::Text> fightTimeTxt;
  // Game time of the last countdown step.
  float ti = 0;
  int cdNum = 4;
  // The damage multiplier, shared with the tanks; every new battle window starts it at 1.
  static inline int hitMultiple = 1;
  bool isOver = false;
  int levelID = 0;
  // The level's name at the top, the "get ready" line of the countdown, and the line shown when
  // both sides are wiped out by the same volley.
  engine::Handle<engine::Text> levelNameTxt;
  engine::Handle<engine::GameObject> readyOb;
  engine::Handle<engine::GameObject> drawTipsOb;

  // Sets up the battle of a level and shows it.
  void ShowUI(int levelID);
  using UIBase::ShowUI;

  FightStage* GetMyStage(int index) const;
  FightStage* GetAIStage(int index) const;
  // The target of a tank firing from slot stageIndex of the enemy side (isAI) or the player's.
  FightStage* GetHitedStage(bool isAI, int stageIndex) const;
  void FightOver(bool isMyWin);
  // The sound of a volley, by the player's best tank.
  void PlayShotSound();
  // The battle guide holds the whole battle while its cards are read: the countdown, the clock
  // and the firing wait, so reading never costs the player stars.
  void HoldForGuide(bool hold);
  bool IsHeldByGuide() const { return heldByGuide_; }
  void StartDrag();
  // Ends a drag: firing resumes and every bullet in flight, on both sides, is dropped.
  void EndDrag();
  void OnBtnBackClick();

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Reflect(engine::Fields<FightUI>& f);

 private:
  // The fight clock, every second.
  void CalTime();
  void StartFight();
  void ShowHitGradeTips();
  void Win();
  void SetFastTime(int seconds);
  void PlayStarEffect(int starNum);
  bool SideEmpty(const std::vector<engine::Handle<FightStage>>& side) const;
  // Every tank drops its shot under way and its bullets in flight.
  void ClearAllShots();

  bool heldByGuide_ = false;
};
