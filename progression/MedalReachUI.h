#pragma once
// The popup that announces a new medal: the screen dims, the title drops in, a streak flies
// across and the medal with its name and description appears, while the decorations spin for a
// moment and the title's stars twinkle. It takes a click on the dim to close, and only once it
// has been up for a few seconds, so a tap meant for the game does not dismiss it unread.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/WindowSingleton.h"

class MedalReachUI : public WindowSingleton<MedalReachUI> {
 public:
  static constexpr WindowTemplate Template{"MedalUI/MedalReachUI", LayerType::UILayer};
  // Seconds from the popup's first frame: the decorations spin this long, and it cannot be
  // closed before the other.
  static constexpr float SpinSeconds = 2.5f;
  static constexpr float CloseGuardSeconds = 4.0f;
  static constexpr float DimAlpha = 0.78f;

  engine::Handle<engine::Transform> playRoot;
  std::vector<engine::Handle<engine::Image>> titleHua;
  std::vector<engine::Handle<engine::Transform>> huaList;
  engine::Handle<engine::Image> bgImg;
  engine::Handle<engine::Image> medalIconImg;
  engine::Handle<engine::Text> descNameTxt;
  engine::Handle<engine::Text> descTxt;
  // Game time of the popup's first frame.
  float ti = 0;

  // Fills the popup with a medal, shows it and plays the entrance from its beginning.
  void ShowUI(int medalID);
  using UIBase::ShowUI;
  void OnBtnBack();

  void RotateHua();
  void PlayTitle();

  void Awake() override;
  void Start() override;

  static void Reflect(engine::Fields<MedalReachUI>& f);

 private:
  // The entrance, one step after another: dim, title, the streak's flight, the medal.
  void PlayEntrance();
  // Puts the entrance's pieces where the template has them, ready to play again.
  void ResetEntrance();

  engine::Handle<engine::Transform> top;
  engine::Handle<engine::GameObject> center;
  float topStartY = 0;
  engine::Vector3 playRootStart;
  engine::Sequence entrance;
  int rotateTimer = 0;
};
