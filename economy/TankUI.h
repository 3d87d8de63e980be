#pragma once
// The merge board: its slots in board order, the production beat that pays every tank on the
// board every 3 seconds, the drag layer over the slots, the banner that confirms an enlistment by
// dragging, and enlisting everything at once.
#include <vector>

#include "economy/TankStage.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "frame/KvBase.h"

namespace engine {
template <class T>
class Fields;
}

class TankUI : public engine::Behaviour {
 public:
  // A callback without arguments that may be empty; a plain callable converts to it.
  using CallBackEvent = KvBase::FinishEvent;

  // Where the enlistment banner rests, hidden, and where it rises to.
  static constexpr engine::Vector3 DragFightFinishRest{0, -232, 0};
  static constexpr float DragFightFinishTopY = -175;

  static inline engine::Handle<TankUI> instance;

  // The slots in board order; their number is the length of this list.
  std::vector<engine::Handle<TankStage>> stageList;
  // Above every slot: a dragged tank is moved under it.
  engine::Handle<engine::Transform> dragRoot;
  // The banner that confirms an enlistment made by dragging.
  engine::Handle<engine::Transform> dragFightFinish;
  // True while a board tank is dragged; the hub and the shop ignore taps meanwhile.
  bool isDrag = false;

  // The first slot in board order without a tank.
  TankStage* GetEmptyStage() const;
  // The slot with this number.
  TankStage* GetStage(int index) const;
  bool HasTank() const;
  // Enlists every tank on the board once the player confirms; then callBack runs.
  void AllInFight(CallBackEvent callBack);
  void OnBtnAllInFight();
  // A tap on the enlist button: a hint to drag a tank onto it.
  void OnBtnConvertClick();
  void ShowDragFightFinish();
  // What an advert pays: ten beats of the tank in the last occupied slot, at least the
  // advert's least gold.
  int GetMaxTankProduceGold() const;
  // Rebuilds the slots from the store.
  void SetStageInfo();
  // The production beat: every slot produces, and one gold sound plays when any tank did.
  void UpdateProduceGold();

  void Awake() override;
  // The first frame starts the main first-time guide, once the shop it buys through is up.
  void Start() override;

  static void Reflect(engine::Fields<TankUI>& f);
};
