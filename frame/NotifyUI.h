#pragma once
// The notice: a toast on the notify layer that hides itself after its seconds. The first notice
// builds the window; later ones reuse it, replacing the text and starting the time again.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/WindowSingleton.h"

class NotifyUI : public WindowSingleton<NotifyUI> {
 public:
  static constexpr WindowTemplate Template{"Common/NotifyUI", LayerType::NotifyLayer};

  engine::Handle<engine::Text> contentTxt;
  engine::Handle<engine::Image> bgImg;
  engine::Handle<engine::GameObject> warmOb;
  // The little arrow from a notice shown below something up to that thing.
  engine::Handle<engine::GameObject> pointerOb;
  // Game time at which the current notice was shown, and how long it stays.
  float ti = 0;
  float waitTime = 1;

  // How every part of the game shows a notice.
  static void Show(std::string_view content, float waitTime);
  // A notice about one thing on screen (what the days away paid into the purse): hung just
  // below it, kept inside the canvas; the next plain notice shows at the usual place again.
  static void ShowBelow(std::string_view content, float waitTime,
                        const engine::RectTransform& anchor);

  using UIBase::ShowUI;
  void ShowUI(std::string_view content, float waitTime);
  void HideUI() override;

  // The notice's usual place (its panel's local position in the template).
  engine::Vector3 usualPlace;
  // The gap between a notice hung below something and that thing; the pointer spans it.
  static constexpr float BelowGap = 32;

  void Awake() override;
  void Update() override;

  static void Reflect(engine::Fields<NotifyUI>& f);
};
