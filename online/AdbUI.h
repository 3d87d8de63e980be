#pragma once
// The advert window: another app's picture over the whole screen, a countdown badge, and after
// the countdown a close button that pays gold. Tapping the picture while the countdown runs
// copies its link and opens it. The bucket's pictures come in any size: each is shown as large
// as the window's picture frame allows, keeping its shape, centred in it.
#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/WindowSingleton.h"

class AdbUI : public WindowSingleton<AdbUI> {
 public:
  static constexpr WindowTemplate Template{"AdbUI/AdbUI", LayerType::UILayer};
  // The reward text shows this long after the close and rises for this long; the window goes
  // CloseDelay after the rise began, RewardShowDelay + CloseDelay after the close.
  static constexpr float RewardShowDelay = 0.3f;
  static constexpr float RewardRiseTime = 0.2f;
  static constexpr float RewardRiseY = 80.0f;
  static constexpr float CloseDelay = 2.0f;

  engine::Handle<engine::Image> iconImg;
  std::string httpPath;
  engine::Handle<engine::GameObject> rewardOb;
  engine::Handle<engine::Text> rewardNumTxt;
  engine::Handle<engine::GameObject> btnBack;
  engine::Handle<engine::Text> cdTimeTxt;
  int cdTime = 0;

  using UIBase::ShowUI;
  // Shows the picture with its link and starts the countdown; no picture: a notice, and the
  // window closes.
  void ShowUI(const std::string& content, std::shared_ptr<engine::Sprite> picture, int cdTime);
  // One tick of the countdown.
  void CalCDTime();
  void OpenURL();
  void OnBtnBack();

  // "金币+3000" in the run's language.
  static std::string RewardText(int gold);

  void Start() override;

  static void Reflect(engine::Fields<AdbUI>& f);

 private:
  int cdTimer_ = 0;
  bool rewarded_ = false;
  engine::Vector2 frame_{};  // the picture frame the template gives, taken at the first picture
};
