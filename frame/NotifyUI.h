#pragma once
// The notice: a toast on the notify layer that hides itself after its seconds. The first notice
// builds the window; later ones reuse it, replacing the text and starting the time again.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/WindowSingleton.h"

class NotifyUI : public WindowSingleton<NotifyUI> {
 public:
  static constexpr WindowTemplate Template{"Common/NotifyUI", LayerType::NotifyLayer};

  engine::Handle<engine::Text> contentTxt;
  engine::Handle<engine::Image> bgImg;
  engine::Handle<engine::GameObject> warmOb;
  // Game time at which the current notice was shown, and how long it stays.
  float ti = 0;
  float waitTime = 1;

  // How every part of the game shows a notice.
  static void Show(std::string_view content, float waitTime);

  using UIBase::ShowUI;
  void ShowUI(std::string_view content, float waitTime);
  void HideUI() override;

  void Awake() override;
  void Update() override;

  static void Reflect(engine::Fields<NotifyUI>& f);
};
