/*
 * Carries a shot from trigger to damage, mostly through callbacks that run frames later. OnPlayHit
 * aims the turret and restarts the animation, Update launches the bullet, and the bullet's tweens
 * lead through Impact to SetHitedLight on the target. That tank gathers hits in totalHitedVal for
 * one shared number but lowers its hit points at once, which may end in Die. Tanks can vanish
 * between steps, so the callbacks hold handles and test them.
 */
#include "battle/Tank.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "battle/FightUI.h"
#include "engine/store/StoreTransaction.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "frame/RecordData.h"
#include "frame/SoundTool.h"
#include "tables/TankData.h"
#include "widgets/CommonFunc.h"

ENGINE_REGISTER(Tank);

namespace {
constexpr float BulletFlightTime = 0.3f;
// Shorter than BulletBurstTime, so the shell has faded out before the end of the burst destroys
// it.
constexpr float BulletFadeTime = 0.05f;
constexpr float BulletBurstTime = 0.055f;
constexpr float BulletBurstScale = 1.5f;
constexpr float LightBlinkTime = 0.1f;
// Hits landing within this long after the first one are shown as one number.
constexpr float MissHpDelay = 0.2f;
constexpr engine::Color MissHpColor{236 / 255.0f, 59 / 255.0f, 59 / 255.0f, 1};
// Closer than this across, the target counts as straight ahead.
constexpr float StraightAheadX = 1.0f;
constexpr float RadToDeg = 180.0f / 3.14159265358979323846f;

engine::Vector2 UpAxis(const engine::Transform& t) {
  engine::Affine2D m = t.WorldMatrix();
  return {m.c, m.d};
}

// The unsigned angle between two directions, in degrees.
float AngleBetween(engine::Vector2 a, engine::Vector2 b) {
  const float la = std::hypot(a.x, a.y), lb = std::hypot(b.x, b.y);
  if (la <= 0 || lb <= 0) return 0;
  // The clamp keeps rounding from pushing the cosine past 1, where acos gives NaN.
  const float cosine = std::clamp((a.x * b.x + a.y * b.y) / (la * lb), -1.0f, 1.0f);
  return std::acos(cosine) * RadToDeg;
}
}  // namespace

void Tank::InitFightInfo(int id, int hp, DieEvent dieE, int stageIndex, bool ai,
                         engine::Text* missText) {
  tankID = id;
  remainHp = hp;
  dieEvent = std::move(dieE);
  initStageIndex = stageIndex;
  isAI = ai;
  missHpTxt = missText;
  hpMax = TankData::GetHP(id);
  hitVal = TankData::GetHit(id);
  // The bar starts at the share left, so 400 of 1000 gives 0.4; an hpMax of zero gives an empty
  // bar.
  if (hpValueImg)
    hpValueImg->fillAmount = hpMax > 0 ? std::clamp(float(hp) / hpMax, 0.0f, 1.0f) : 0;
  if (hpOb) hpOb->SetActive(true);
  if (lightTra) lightTra->gameObject()->SetActive(true);
}

void Tank::OnPlayHit(engine::GameObject* target, bool) {
  if (!target) return;
  // Repeated shots at the same target keep the turret's angle.
  if (!targetOb || targetOb.get() != target) AimAt(*target);
  targetOb = target;
  if (!hitAni) return;
  hitAni->SetEnabled(true);
  // Rebind comes before the state is read, so that stateinfo, which Update tests, belongs to this
  // shot.
  hitAni->Rebind();
  stateinfo = hitAni->CurrentState();
  isPlaying = true;
}

void Tank::AimAt(const engine::GameObject& target) {
  if (!towerTra1) return;
  engine::Transform& tower = *towerTra1;
  // The turret goes back to zero first, since the angle is measured from its resting up axis.
  // AngleBetween has no sign, so d.x supplies the side. For a target due right and an up axis of
  // (0, 1), a is 90 and z is -90; a barrelAngle of -90 then leaves the turret at 0.
  tower.localEulerAngles = {0, 0, 0};
  const engine::Vector3 d = tower.position() - target.transform()->position();
  const engine::Vector2 up = UpAxis(tower);
  const float a = AngleBetween({-up.x, -up.y}, {d.x, d.y});
  float z = 0;
  if (d.x >= StraightAheadX) {
    z = a;
  } else if (d.x <= -StraightAheadX) {
    z = -a;
  }
  tower.localEulerAngles = {0, 0, z - barrelAngle};
}

void Tank::Update() {
  if (isPlaying && stateinfo.IsName(FireStateName)) {
    isPlaying = false;
    CreateBullet();
  }
}

Tank* Tank::LiveTarget() const {
  engine::GameObject* target = targetOb.get();
  Tank* tank = target ? target->GetComponent<Tank>() : nullptr;
  return tank && !tank->isDie() ? tank : nullptr;
}

void Tank::CreateBullet() {
  Tank* target = LiveTarget();
  if (!target || !bulletTra1 || !bulletRoot) return;
  engine::Transform& model = *bulletTra1;
  engine::GameObject* copy = CommonFunc::CreateSceneObject(*model.gameObject(), bulletRoot.get(),
                                                           model.localPosition, model.localScale);
  if (!copy) return;
  copy->transform()->localEulerAngles = {0, 0, 0};
  copy->SetActive(true);
  // Bullets already gone are forgotten, so the list holds the ones in flight.
  std::erase_if(bulletList, [](const auto& b) { return !b; });
  engine::Handle<engine::GameObject> bullet(copy);
  bulletList.push_back(bullet);
  engine::Handle<Tank> self = SelfAs<Tank>();
  // The end point is read once at launch, so a target that moves later is not followed.
  engine::Tween::Move(copy->transform(), target->transform()->position(), BulletFlightTime)
      .SetEase(engine::Ease::InSine)
      .OnComplete([self, bullet] {
        if (self) self->Impact(bullet);
      });
}

void Tank::Impact(engine::Handle<engine::GameObject> bullet) {
  engine::GameObject* shell = bullet.get();
  if (!shell) return;
  // The target may have died during the flight; the shell is then removed without a hit.
  Tank* target = LiveTarget();
  if (!target) {
    engine::Object::DestroyImmediate(shell);
    return;
  }
  engine::Tween::Fade(shell->GetComponentInChildren<engine::Image>(true), 0, BulletFadeTime);
  engine::Handle<Tank> hit = target->SelfAs<Tank>();
  const int damage = hitVal;
  engine::Tween::Scale(shell->transform(), BulletBurstScale, BulletBurstTime)
      .OnComplete([bullet, hit, damage] {
        if (bullet) engine::Object::DestroyImmediate(bullet.get());
        if (hit) hit->SetHitedLight(damage);
      });
}

void Tank::SetHitedLight(int hitV) {
  const int m = FightUI::hitMultiple;
  if (lightTra) {
    engine::Handle<engine::Graphic> light(lightTra->GetComponent<engine::Image>());
    engine::Sequence blink;
    blink.Append(engine::Tween::Fade(light, 0, LightBlinkTime))
        .Append(engine::Tween::Fade(light, LightRestAlpha, LightBlinkTime))
        .SetLink(this);
  }
  // A total of zero means no number is pending, so this test must come before the total grows.
  // With a multiplier of 2, hits of 30 and 20 inside the delay show as -100.
  if (totalHitedVal <= 0) {
    engine::Handle<Tank> self = SelfAs<Tank>();
    Invoke(
        [self] {
          if (self) self->ShowMissHp();
        },
        MissHpDelay);
  }
  // Computed in long long and held between 0 and the int maximum, so the product cannot wrap or
  // heal.
  const int lost = static_cast<int>(
      std::clamp<long long>(static_cast<long long>(hitV) * m, 0, std::numeric_limits<int>::max()));
  totalHitedVal = static_cast<int>(std::min<long long>(static_cast<long long>(totalHitedVal) + lost,
                                                       std::numeric_limits<int>::max()));
  // Kept last because SetHp may lead to Die, which can destroy this tank.
  SetHp(-lost);
}

void Tank::SetHp(int value) {
  remainHp = std::max(std::min(remainHp + value, hpMax), 0);
  if (hpValueImg && hpMax > 0) {
    hpValueImg->fillAmount =
        std::clamp(hpValueImg->fillAmount + static_cast<float>(value) / hpMax, 0.0f, 1.0f);
  }
  if (remainHp <= 0) Die();
}

void Tank::ShowMissHp() {
  engine::Text* text = missHpTxt.get();
  if (text) {
    // An earlier pop would go on scaling and fading the text after the reset below.
    engine::Tween::Kill(text->gameObject());
    engine::Transform& t = *text->transform();
    if (hpOb) t.SetPosition(hpOb->transform()->position());
    t.localScale = {1, 1, 1};
    text->color = MissHpColor;
    text->text = std::to_string(-totalHitedVal);
    // It grows, then fades away.
    engine::Sequence pop;
    pop.Append(engine::Tween::Scale(&t, 2.0f, 0.1f))
        .Append(engine::Tween::Fade(text, 0, 0.6f))
        .SetLink(text);
  }
  totalHitedVal = 0;
  SoundTool::Play("bullet3");
  if (FightUI* fight = FightUI::instance.get()) fight->isShoting = false;
}

void Tank::Die() {
  if (!isAI) {
    engine::StoreTransaction scope;
    RecordData::SetBuZhengStage(initStageIndex, 0);
  }
  // The slot destroys this tank: nothing of it may be touched after the call.
  DieEvent die = dieEvent;
  // Runs from a local copy, since destroying the tank destroys dieEvent too.
  if (die) die();
}

void Tank::Clear() {
  isPlaying = false;
  // A flight callback that still runs finds its bullet handle empty in Impact and stops.
  for (const auto& bullet : bulletList) {
    if (bullet) engine::Object::DestroyImmediate(bullet.get());
  }
  bulletList.clear();
}

void Tank::Start() {
  if (bulletTra1) bulletTra1->gameObject()->SetActive(false);
}
