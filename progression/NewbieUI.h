#pragma once
// The first-time guides: the main screen's, the formation window's and the battle's. Each is a
// row of step panels in the guide window's template; every tap on the screen shows the next step
// and the tap after the last one closes the guide. A guide is marked as seen in the store before
// it is shown, so it never comes back, not even after a run quit half-way through it. The main
// guide buys the player's first two tanks; the battle guide holds the battle (its countdown,
// clock and firing) until it ends, so reading it costs no stars.
//
// The screens that start a guide stand below this folder: they call its check through
// frame/Hooks.h on their first frame.
#include <vector>

#include "base/GuideStyle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "frame/WindowSingleton.h"

class NewbieUI : public WindowSingleton<NewbieUI> {
 public:
  using GuideStyle = ::GuideStyle;
  // On the guide layer, above every window and below the notices: a notice the guide causes (a
  // full board when it buys) still shows over it.
  static constexpr WindowTemplate Template{"NewbieUI/NewbieUI", LayerType::NewbieLayer};

  engine::Handle<engine::GameObject> mainGuideOb;
  engine::Handle<engine::GameObject> buzhengGuideOb;
  engine::Handle<engine::GameObject> fightGuideOb;
  std::vector<engine::Handle<engine::GameObject>> mainGuideList;
  std::vector<engine::Handle<engine::GameObject>> buzhengGuideList;
  std::vector<engine::Handle<engine::GameObject>> fightGuideList;
  // The steps of the guide on show, and how many of them are still to come.
  std::vector<engine::Handle<engine::GameObject>> guideList;
  int guideCount = 0;
  GuideStyle curStyle = GuideStyle::None;

  // Start a guide unless the player has had it already.
  static void CheckMainNewbie();
  static void CheckBuZhengNewbie();
  static void CheckFightNewbie();

  // Shows a guide from its first step.
  void ShowUI(GuideStyle style);
  using UIBase::ShowUI;
  // A tap: the next step, or the end of the guide after the last one.
  void OnNextGuideClick();

  void Start() override;

  static void Reflect(engine::Fields<NewbieUI>& f);

 private:
  static void Check(GuideStyle style);
  // Holds or releases the battle (countdown, clock and firing); nothing without a battle.
  static void HoldFight(bool hold);
};
