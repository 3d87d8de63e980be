#pragma once
// A tank in battle: the behaviour on the root of every tank template. It aims its turret, plays
// its firing animation, sends a bullet at its target, takes hits (the hit light blinks, the bar
// shrinks, a red number shows the hit points lost), and dies. On the merge board and in the
// formation the same template shows the tank without any of this.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class Tank : public engine::Behaviour {
 public:
  // Runs when the tank dies.
  using DieEvent = std::function<void()>;

  // The name of the firing animation's entry state: the bullet leaves once the animation is in it.
  static constexpr std::string_view FireStateName = "GunHitAni";
  // The hit light's alpha at rest.
  static constexpr float LightRestAlpha = 100.0f / 255.0f;
  // The child of every tank template that shows its level (a star and the number).
  static constexpr std::string_view LevelBadgeName = "Level";

  engine::Handle<engine::Transform> lightTra;
  engine::Handle<engine::Transform> towerTra1;
  engine::Handle<engine::Transform> bulletTra1;
  engine::Handle<engine::GameObject> bulletRoot;
  engine::Handle<engine::Text> missHpTxt;
  engine::Handle<engine::GameObject> hpOb;
  engine::Handle<engine::Image> hpValueImg;
  engine::Handle<engine::Animator> hitAni;
  // The formation slot this tank came from; moving it in battle keeps it.
  int initStageIndex = 0;
  bool isAI = false;
  int hpMax = 1000;
  int remainHp = 1000;
  int hitVal = 1;
  // Damage taken since the last red number.
  int totalHitedVal = 0;
  engine::Animator::StateInfo stateinfo;
  int tankID = 0;
  // A shot has started and its bullet has not left yet.
  bool isPlaying = false;
  engine::Handle<engine::GameObject> targetOb;
  DieEvent dieEvent;
  // Every bullet this tank sent.
  std::vector<engine::Handle<engine::GameObject>> bulletList;
  // Where the barrel lies in the turret's picture, in degrees from the turret's up axis
  // (counter-clockwise): a barrel drawn pointing right is -90. Aiming turns the turret so that the
  // barrel, not the up axis, points at the target.
  float barrelAngle = 0;

  bool isDie() const { return remainHp <= 0; }

  void InitFightInfo(int tankID, int remainHp, DieEvent dieE, int initStageIndex, bool isAI,
                     engine::Text* missHpTxt);
  // Aims at the target and starts a shot; isAI is not used.
  void OnPlayHit(engine::GameObject* targetOb, bool isAI);
  // One hit of hitV before the battle's damage multiplier.
  void SetHitedLight(int hitV);
  // Changes the hit points by value.
  void SetHp(int value);
  // Drops the shot under way and every bullet in flight.
  void Clear();

  void Start() override;
  void Update() override;

  // The template fields of a tank, for Tank and for the kinds of tank derived from it.
  template <class T>
  static void ReflectTank(engine::Fields<T>& f) {
    f.Ref("lightTra", Field<T>(&Tank::lightTra))
        .Ref("towerTra1", Field<T>(&Tank::towerTra1))
        .Ref("bulletTra1", Field<T>(&Tank::bulletTra1))
        .Ref("bulletRoot", Field<T>(&Tank::bulletRoot))
        .Ref("hpOb", Field<T>(&Tank::hpOb))
        .Ref("hpValueImg", Field<T>(&Tank::hpValueImg))
        .Ref("hitAni", Field<T>(&Tank::hitAni))
        .Float("barrelAngle", Field<T>(&Tank::barrelAngle));
  }
  static void Reflect(engine::Fields<Tank>& f) { ReflectTank(f); }

 private:
  template <class T, class M>
  static M T::*Field(M Tank::*member) {
    return member;
  }
  void AimAt(const engine::GameObject& target);
  void CreateBullet();
  void Impact(engine::Handle<engine::GameObject> bullet);
  void ShowMissHp();
  void Die();
  // The tank the target object carries, if it is still there with hit points left.
  Tank* LiveTarget() const;
};
