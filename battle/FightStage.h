#pragma once
// One battle slot, on the enemy side or the player's: empty or holding one tank. Every slot fires
// on the battle's common 2-second beat from the set-up on; the player drags own tanks between
// slots during the fight.
#include <string_view>

#include "battle/Tank.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerHandlers.h"
#include "engine/ui/Text.h"

namespace engine {
template <class T>
class Fields;
}

class FightStage : public engine::Behaviour {
 public:
  // What a player slot's object is called: this prefix and the slot's number ("MyFightStage5").
  static constexpr std::string_view NamePrefix = "MyFightStage";
  // The beat every slot fires on, in seconds.
  static constexpr float ShotPeriod = 2.0f;

  // The slot's number 1..9 on its side; for a player slot also the formation slot it is filled
  // from.
  int stageIndex = 0;
  bool isAI = false;
  // The red number of hit points lost, handed to the slot's tank.
  engine::Handle<engine::Text> missHpTxt;
  // The touch area that receives the drags; the tank's object is made under it.
  engine::Handle<engine::GameObject> tankRoot;
  // The part that follows the pointer during a drag.
  engine::Handle<engine::RectTransform> tankRct;
  int tankID = 0;
  // During a drag: the dragged part's world position minus the pointer's world point at the start.
  engine::Vector3 offset;
  engine::Handle<Tank> tankItem;

  bool isEmpty() const { return tankID <= 0; }

  // Fills the slot at the start of a battle and starts its beat.
  void InitInfo(int tankID, bool isAI);
  // Puts a tank with remainHp hit points from formation slot sIndex into the empty slot.
  void AddTank(int tankID, int remainHp, int sIndex);
  void ClearTank();
  // The death of the slot's tank.
  void Die();
  // One beat of the slot: its tank fires at the target the battle picks.
  void StartShort();

  void Start() override;

  static void Reflect(engine::Fields<FightStage>& f);

 private:
  void OnBeginDrag(const engine::PointerEventData& e);
  void OnDrag(const engine::PointerEventData& e);
  void OnEndDrag(const engine::PointerEventData& e);
  void DropAt(engine::Vector2 screenPoint);
};
