/*
 * Runs the first-time guides as one window. Three static entry points are registered as hooks and
 * differ only in the style they pass to Check, which opens the window through ShowUI for a guide
 * not yet finished. ShowUI picks the step list and sets guideCount, then calls OnNextGuideClick
 * once itself to bring up the first step; later calls advance until the count reaches zero.
 */
#include "progression/NewbieUI.h"

#include "battle/FightUI.h"
#include "economy/ShopUI.h"
#include "engine/core/BehaviourRegistry.h"
#include "frame/GameData.h"
#include "frame/Hooks.h"

ENGINE_REGISTER(NewbieUI);

namespace {
// Registration happens during static initialisation, and the && chain stops at the first call that
// returns false.
const bool registered = Hooks::Register(Hooks::Kind::MainGuide, &NewbieUI::CheckMainNewbie) &&
                        Hooks::Register(Hooks::Kind::BuZhengGuide, &NewbieUI::CheckBuZhengNewbie) &&
                        Hooks::Register(Hooks::Kind::FightGuide, &NewbieUI::CheckFightNewbie);

// The main guide's first steps each hand the player a tank of the first level.
constexpr int kGiftSteps = 2;
constexpr int kGiftTank = 1;
}  // namespace

void NewbieUI::CheckMainNewbie() {
  Check(GuideStyle::Main);
}

void NewbieUI::CheckBuZhengNewbie() {
  Check(GuideStyle::BuZheng);
}

void NewbieUI::CheckFightNewbie() {
  Check(GuideStyle::Fight);
}

void NewbieUI::Check(GuideStyle style) {
  if (GameData::IsNewbieFinish(style)) return;
  // Marked first: a run quit in the middle of the guide does not show it again.
  GameData::SetNewbieFinish(style);
  if (NewbieUI* window = GetInstance()) window->ShowUI(style);
}

void NewbieUI::Start() {
  RegisterInstance();
}

void NewbieUI::ShowUI(GuideStyle style) {
  if (mainGuideOb) mainGuideOb->SetActive(style == GuideStyle::Main);
  if (buzhengGuideOb) buzhengGuideOb->SetActive(style == GuideStyle::BuZheng);
  if (fightGuideOb) fightGuideOb->SetActive(style == GuideStyle::Fight);
  curStyle = style;
  switch (style) {
    case GuideStyle::Main:
      guideList = mainGuideList;
      break;
    case GuideStyle::BuZheng:
      guideList = buzhengGuideList;
      break;
    case GuideStyle::Fight:
      guideList = fightGuideList;
      break;
    case GuideStyle::None:
      break;
  }
  guideCount = static_cast<int>(guideList.size());
  // Needs guideList and guideCount set above: with the full count, this call shows step 0.
  OnNextGuideClick();
  UIBase::ShowUI();
}

void NewbieUI::OnNextGuideClick() {
  if (guideCount <= 0) {
    if (curStyle == GuideStyle::Fight) HoldFight(false);
    CloseInstance();
    return;
  }
  const int n = static_cast<int>(guideList.size());
  // Index of the step to show: with n = 3, guideCount 3, 2, 1 gives k = 0, 1, 2, and the next call
  // finds 0 and closes.
  const int k = n - guideCount;
  for (int i = 0; i < n; ++i) {
    if (guideList[i]) guideList[i]->SetActive(i == k);
  }
  --guideCount;
  // Step 0 is reached from ShowUI, so the first of the two tanks comes as the guide opens, without
  // a tap.
  if (curStyle == GuideStyle::Main && k < kGiftSteps) {
    if (ShopUI* shop = ShopUI::instance.get()) shop->OnItemClick(kGiftTank);
  }
  if (curStyle == GuideStyle::Fight) HoldFight(true);
}

void NewbieUI::HoldFight(bool hold) {
  if (FightUI* fight = FightUI::instance.get()) fight->HoldForGuide(hold);
}

void NewbieUI::Reflect(engine::Fields<NewbieUI>& f) {
  f.Ref("mainGuideOb", &NewbieUI::mainGuideOb)
      .Ref("buzhengGuideOb", &NewbieUI::buzhengGuideOb)
      .Ref("fightGuideOb", &NewbieUI::fightGuideOb)
      .RefList("mainGuideList", &NewbieUI::mainGuideList)
      .RefList("buzhengGuideList", &NewbieUI::buzhengGuideList)
      .RefList("fightGuideList", &NewbieUI::fightGuideList)
      .Handler("OnNextGuideClick", &NewbieUI::OnNextGuideClick);
}
