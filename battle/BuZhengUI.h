#pragma once
// The formation window: the inventory of enlisted tanks not placed yet, one entry per tank ID
// with its count, and the nine formation slots the battle takes its tanks from. Every change is
// stored the moment it happens; there is no save step. It returns to whichever of the hub and
// the level selection is underneath when closed.
#include <vector>

#include "battle/BuZhengStage.h"
#include "battle/OwnItem.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "frame/WindowSingleton.h"

class BuZhengUI : public WindowSingleton<BuZhengUI> {
 public:
  static constexpr WindowTemplate Template{"BuZheng/BuZhengUI", LayerType::UILayer};
  // How long the window waits before it hints at enlisting when there is nothing to place.
  static constexpr float FuYiTipsDelay = 1.0f;
  static constexpr float FuYiTipsSeconds = 5.0f;

  std::vector<engine::Handle<OwnItem>> ownItemList;
  // Slot number p + 1 at list position p.
  std::vector<engine::Handle<BuZhengStage>> stageList;
  // Above the slots and entries: whatever is dragged is moved under it.
  engine::Handle<engine::Transform> dragRoot;

  BuZhengStage* GetStage(int index) const;
  BuZhengStage* GetEmptyStage() const;
  // One tank of this ID back into, or out of, the inventory: the first entry of that ID counts
  // it; without one nothing happens.
  void AddTankNum(int tankID);
  void CostTankNum(int tankID);
  // Fills the slots from the store.
  void SetStageInfo();
  // With nothing in the formation and nothing to place, tells the player to enlist.
  void CheckFuYiTips();
  // Enlists every tank of the merge board (after its question), then re-reads the counts.
  void OnBtnAllInFight();
  void OnBtnBackClick();

  void Awake() override;
  void Start() override;

  static void Reflect(engine::Fields<BuZhengUI>& f);

 private:
  OwnItem* ItemOf(int tankID) const;
};
