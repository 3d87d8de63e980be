/*
 * Handles the hub's button clicks and turns its globe. Four handlers go through Hooks, so the
 * windows they open are not included here, while the notice and the settings are called directly.
 * Reflect publishes the handlers under the names templates bind to, and Awake sets the shared
 * instance handle and starts the repeating globe step.
 */
#include "frame/InfoUI.h"

#include <cmath>

#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Redraw.h"
#include "engine/core/Transform.h"
#include "frame/Hooks.h"
#include "frame/NotifyUI.h"
#include "frame/SettingUI.h"
#include "localisation/GameL.h"

ENGINE_REGISTER(InfoUI);

bool InfoUI::IsBoardDragging() {
  // The pointer is tested first because it stays null until the board sets it.
  return isBoardDragging && isBoardDragging();
}

void InfoUI::OnBtnBuZhengClick() {
  if (!IsBoardDragging()) Hooks::Run(Hooks::Kind::OpenBuZheng);
}

void InfoUI::OnBtnFuBenClick() {
  if (!IsBoardDragging()) Hooks::Run(Hooks::Kind::OpenFuBen);
}

void InfoUI::OnBtnXunZhangClick() {
  if (!IsBoardDragging()) Hooks::Run(Hooks::Kind::OpenXunZhang);
}

void InfoUI::OnBtnMoreGoldClick() {
  if (!IsBoardDragging()) Hooks::Run(Hooks::Kind::OpenMoreGold);
}

void InfoUI::OnBtnJingPaiClick() {
  if (IsBoardDragging()) return;
  NotifyUI::Show(GameL::Text("T00001"), 1);
}

void InfoUI::OnBtnSettingClick() {
  if (SettingUI* settings = SettingUI::GetInstance()) settings->ShowUI();
}

void InfoUI::SetDragFightTips(bool) {}

void InfoUI::PlayFuBenQiu() {
  if (!fuBenTra) return;
  // A reference, so the change below lands in the transform. At -1 degree every 0.1 s a turn takes
  // 36 s; fmod keeps the sign, so from 0 the angle runs down to -359 and then wraps to zero.
  engine::Vector3& euler = fuBenTra->transform()->localEulerAngles;
  // Kept within one turn, so the angle never grows until it loses precision.
  euler.z = std::fmod(euler.z + GlobeStepDegrees, 360.0f);
}

void InfoUI::Awake() {
  instance = SelfAs<InfoUI>();
  // The globe turns for as long as the screen shows: decoration, which a calm window shows at a
  // lower frame rate.
  if (fuBenTra) engine::Redraw::SetAmbient(*fuBenTra->transform(), true);
  InvokeRepeating(&InfoUI::PlayFuBenQiu, 0.0f, GlobeStepSeconds);
}

void InfoUI::Reflect(engine::Fields<InfoUI>& f) {
  f.Ref("dragFightTips", &InfoUI::dragFightTips)
      .Ref("fuBenTra", &InfoUI::fuBenTra)
      .Handler("OnBtnBuZhengClick", &InfoUI::OnBtnBuZhengClick)
      .Handler("OnBtnFuBenClick", &InfoUI::OnBtnFuBenClick)
      .Handler("OnBtnXunZhangClick", &InfoUI::OnBtnXunZhangClick)
      .Handler("OnBtnMoreGoldClick", &InfoUI::OnBtnMoreGoldClick)
      .Handler("OnBtnJingPaiClick", &InfoUI::OnBtnJingPaiClick)
      .Handler("OnBtnSettingClick", &InfoUI::OnBtnSettingClick);
}
