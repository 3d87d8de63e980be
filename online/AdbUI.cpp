/*
 * Shows one advert under a countdown and pays gold when it is closed. ShowUI fits the picture and
 * starts a timer that calls CalCDTime once a second; at zero the countdown gives way to the back
 * button. OnBtnBack then pays the reward, shows it and closes the window after two chained delays.
 */
#include "online/AdbUI.h"

#include <algorithm>

#include "base/GameConst.h"
#include "economy/TankUI.h"
#include "economy/TotalGold.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/store/StoreTransaction.h"
#include "engine/tween/Tween.h"
#include "frame/GameData.h"
#include "frame/NotifyUI.h"
#include "frame/SoundTool.h"
#include "localisation/GameL.h"
#include "online/AdbManager.h"
#include "online/OssManager.h"

ENGINE_REGISTER(AdbUI);

// Puts the amount in place of "{0}", or at the end when the text has none: "+{0}" with 50 gives
// "+50".
std::string AdbUI::RewardText(int gold) {
  std::string text = GameL::Key("L00271", "").value_or("");
  if (text.empty()) text = GameL::Text("T00021");
  size_t at = text.find("{0}");
  if (at == std::string::npos) return text + std::to_string(gold);
  return text.replace(at, 3, std::to_string(gold));
}

void AdbUI::ShowUI(const std::string& content, std::shared_ptr<engine::Sprite> picture,
                   int seconds) {
  cdTime = seconds;
  if (!picture) {
    NotifyUI::Show(GameL::Text("T00022"), 1);
    CloseInstance();
    return;
  }
  if (iconImg) {
    engine::RectTransform* rect = iconImg->transform();
    // The template's size is kept on the first showing, because sizeDelta is overwritten below and
    // would otherwise shrink the frame for the next picture.
    if (frame_.x <= 0 || frame_.y <= 0) frame_ = rect->sizeDelta;
    if (picture->width > 0 && picture->height > 0 && frame_.x > 0 && frame_.y > 0) {
      const float w = static_cast<float>(picture->width);
      const float h = static_cast<float>(picture->height);
      // The smaller ratio keeps the whole picture inside the frame without distortion: 800 x 400
      // in a 400 x 300 frame scales by min(0.5, 0.75) to 400 x 200.
      rect->sizeDelta = engine::Vector2{w, h} * std::min(frame_.x / w, frame_.y / h);
    }
    iconImg->sprite = std::move(picture);
    iconImg->gameObject()->SetActive(true);
  }
  httpPath = content;
  UIBase::ShowUI();
  // A second timer beside the old one would count down twice as fast.
  if (cdTimer_ != 0) CancelInvoke(cdTimer_);
  cdTimer_ = InvokeRepeating(&AdbUI::CalCDTime, 0.0f, 1.0f);
}

// Shows the number, then lowers it: from 4 the calls show 4s, 3s, 2s and 1s, and the fifth reveals
// the back button.
void AdbUI::CalCDTime() {
  if (!isShowing) return;
  if (cdTime <= 0) {
    if (btnBack) btnBack->SetActive(true);
    if (cdTimeTxt && cdTimeTxt->gameObject()->parent()) {
      cdTimeTxt->gameObject()->parent()->SetActive(false);
    }
    CancelInvoke(cdTimer_);
    cdTimer_ = 0;
    return;
  }
  if (cdTimeTxt) cdTimeTxt->text = std::to_string(cdTime) + "s";
  --cdTime;
}

void AdbUI::OpenURL() {
  if (httpPath.empty() || cdTime <= 0) return;
  engine::Application::SetClipboardText(httpPath);
  const std::string& shopHost = OssManager::config.shopLinkHost;
  // The empty host is ruled out first, since find would match it in every link.
  if (!shopHost.empty() && httpPath.find(shopHost) != std::string::npos) {
    AdbManager::SkipToApp(OssManager::config.shopAppPackage, httpPath);
  } else {
    engine::Application::OpenURL(httpPath);
  }
}

void AdbUI::OnBtnBack() {
  // The reward is paid once per window, however often the button's handler runs.
  if (rewarded_) return;
  rewarded_ = true;
  if (btnBack) btnBack->SetActive(false);
  if (iconImg) iconImg->gameObject()->SetActive(false);
  TankUI* board = TankUI::instance.get();
  const int reward = board ? board->GetMaxTankProduceGold() : GameConst::AdbGold;
  if (rewardNumTxt) rewardNumTxt->text = RewardText(reward);
  if (rewardOb) rewardOb->SetActive(true);
  {
    // Closing the advert is one player action: its gold is stored whole or not at all.
    engine::StoreTransaction scope;
    TotalGold::AddGold(reward);
  }
  SoundTool::Play("reward");

  engine::Handle<AdbUI> self = SelfAs<AdbUI>();
  Invoke(
      [self] {
        if (!self) return;
        // The window goes 2.3 s after the close button: counted from the rise's start, not
        // its end.
        self->Invoke(
            [self] {
              if (self) self->CloseInstance();
            },
            CloseDelay);
        // Tested only after the closing is scheduled, so a window without this text still goes
        // away.
        if (!self->rewardNumTxt) return;
        self->rewardNumTxt->gameObject()->SetActive(true);
        engine::Tween::LocalMoveY(
            engine::Handle<engine::Transform>(self->rewardNumTxt->transform()), RewardRiseY,
            RewardRiseTime);
      },
      RewardShowDelay);
}

void AdbUI::Start() {
  RegisterInstance();
  GameData::SetAdbOpenCount(false);
}

void AdbUI::Reflect(engine::Fields<AdbUI>& f) {
  f.Ref("iconImg", &AdbUI::iconImg)
      .Ref("rewardOb", &AdbUI::rewardOb)
      .Ref("rewardNumTxt", &AdbUI::rewardNumTxt)
      .Ref("btnBack", &AdbUI::btnBack)
      .Ref("cdTimeTxt", &AdbUI::cdTimeTxt)
      .Handler("OpenURL", &AdbUI::OpenURL)
      .Handler("OnBtnBack", &AdbUI::OnBtnBack);
}
