/*
 * Plays the medal announcement as one chained sequence beside two repeating timers. Awake records
 * where the moving pieces rest, Start sets the time origin, timers and click listener, and each
 * ShowUI fills in a medal and replays the entrance. ResetEntrance relies on the positions from
 * Awake, and both the spin and the close guard count from ti.
 */
#include "progression/MedalReachUI.h"

#include <string>

#include "engine/core/BehaviourRegistry.h"
#include "engine/time/GameTime.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "frame/MyLoad.h"
#include "frame/SoundTool.h"
#include "progression/MedalData.h"
#include "widgets/EventListener.h"

ENGINE_REGISTER(MedalReachUI);

namespace {
// Where the streak ends its flight, off the lower left.
constexpr engine::Vector3 kPlayRootEnd{-1500, -1000, 0};
}  // namespace

void MedalReachUI::Awake() {
  if (engine::GameObject* o = gameObject()->Find("Top")) {
    top = engine::Handle<engine::Transform>(o->transform());
    topStartY = o->transform()->localPosition.y;
  }
  if (engine::GameObject* o = gameObject()->Find("Center"))
    center = engine::Handle<engine::GameObject>(o);
  if (playRoot) playRootStart = playRoot->localPosition;
}

void MedalReachUI::Start() {
  RegisterInstance();
  // Set once: a later ShowUI on the same popup replays the entrance but restarts neither the spin
  // nor the close guard.
  ti = engine::Time::time();
  if (bgImg) {
    engine::Handle<MedalReachUI> self = SelfAs<MedalReachUI>();
    EventListener::Get(bgImg->gameObject())->onClick += [self](engine::GameObject*) {
      if (self) self->OnBtnBack();
    };
  }
  // The timer's id is kept because RotateHua cancels itself; the title timer has no such end and
  // needs none.
  rotateTimer = InvokeRepeating(&MedalReachUI::RotateHua, 0.0f, 0.1f);
  InvokeRepeating(&MedalReachUI::PlayTitle, 0.0f, 0.5f);
  SoundTool::Play("medal_rech");
}

void MedalReachUI::ShowUI(int medalID) {
  if (descNameTxt) descNameTxt->text = MedalData::GetName(medalID);
  if (descTxt) descTxt->text = MedalData::GetDesc(medalID);
  if (medalIconImg) medalIconImg->sprite = MyLoad::LoadSprite("Medal/" + std::to_string(medalID));
  UIBase::ShowUI();
  // Must come before PlayEntrance, since an open popup may be given another medal while its pieces
  // are still moving or already at their ends.
  ResetEntrance();
  PlayEntrance();
}

void MedalReachUI::ResetEntrance() {
  // The old sequence and tweens are stopped before the positions are restored, otherwise they
  // would go on moving the pieces.
  entrance.Kill();
  if (top) {
    engine::Tween::Kill(top);
    top->localPosition.y = topStartY;
  }
  if (playRoot) {
    engine::Tween::Kill(playRoot);
    playRoot->localPosition = playRootStart;
    playRoot->gameObject()->SetActive(false);
  }
  if (center) center->SetActive(false);
}

void MedalReachUI::PlayEntrance() {
  engine::Handle<engine::GameObject> streak(playRoot ? playRoot->gameObject() : nullptr);
  engine::Handle<engine::GameObject> centerOb = center;
  entrance = engine::Sequence();
  // The steps run in turn: 0.5 seconds of dimming, 0.2 for the title and 3.0 for the streak, so
  // the medal appears after about 3.7 seconds.
  entrance.Append(engine::Tween::Fade(bgImg, DimAlpha, 0.5f))
      .Append(engine::Tween::LocalMoveY(top, 0, 0.2f))
      .AppendCallback([streak] {
        if (streak) streak->SetActive(true);
      })
      .Append(engine::Tween::LocalMove(playRoot, kPlayRootEnd, 3.0f))
      .AppendCallback([centerOb] {
        if (centerOb) centerOb->SetActive(true);
      })
      .SetLink(this);
}

void MedalReachUI::RotateHua() {
  if (engine::Time::time() - ti > SpinSeconds) {
    CancelInvoke(rotateTimer);
    return;
  }
  for (const auto& hua : huaList) {
    // Five degrees every 0.1 seconds is about 50 degrees a second.
    if (hua) hua->localEulerAngles.z += 5.0f;
  }
}

void MedalReachUI::PlayTitle() {
  if (titleHua.size() < 3 || !titleHua[0] || !titleHua[1] || !titleHua[2]) return;
  // The first sprite is saved because the next line overwrites it. A, B, C becomes B, C, A, and
  // three ticks, or 1.5 seconds, bring the first order back.
  auto first = titleHua[0]->sprite;
  titleHua[0]->sprite = titleHua[1]->sprite;
  titleHua[1]->sprite = titleHua[2]->sprite;
  titleHua[2]->sprite = first;
}

void MedalReachUI::OnBtnBack() {
  if (engine::Time::time() - ti < CloseGuardSeconds) return;
  Close();
  // Cleared only if it still points here, so closing this popup cannot unregister another one that
  // has taken its place.
  if (instance.get() == this) instance = {};
}

void MedalReachUI::Reflect(engine::Fields<MedalReachUI>& f) {
  f.Ref("playRoot", &MedalReachUI::playRoot)
      .RefList("titleHua", &MedalReachUI::titleHua)
      .RefList("huaList", &MedalReachUI::huaList)
      .Ref("bgImg", &MedalReachUI::bgImg)
      .Ref("medalIconImg", &MedalReachUI::medalIconImg)
      .Ref("descNameTxt", &MedalReachUI::descNameTxt)
      .Ref("descTxt", &MedalReachUI::descTxt);
}
