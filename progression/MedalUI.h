#pragma once
// The medal wall: every medal, owned ones lit and the others locked as they were when the wall
// opened, and a panel that slides in with a medal's name and description while its icon is
// held.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "frame/WindowSingleton.h"

class MedalItem;

class MedalUI : public WindowSingleton<MedalUI> {
 public:
  static constexpr WindowTemplate Template{"MedalUI/MedalUI", LayerType::UILayer};
  // Where the description panel rests while hidden, in world X (past the right edge).
  static constexpr float HiddenDescX = 900;

  std::vector<engine::Handle<MedalItem>> itemList;
  engine::Handle<engine::Transform> descRoot;
  engine::Handle<engine::Text> descNameTxt;
  engine::Handle<engine::Transform> starBg;
  engine::Handle<engine::Text> descTxt;
  bool isShowDesc = false;
  // How many medals are owned, of all of them, when the wall has a line for it.
  engine::Handle<engine::Text> countTxt;

  void ShowDesc(int medalID);
  void HideDesc();
  void OnBtnBack();

  void Awake() override;
  void Update() override;

  static void Reflect(engine::Fields<MedalUI>& f);
};
