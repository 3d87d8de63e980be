#pragma once
// The Steam edition's tips window: a template and its singleton access, nothing more.
#include "frame/WindowSingleton.h"

class SteamTipsUI : public WindowSingleton<SteamTipsUI> {
 public:
  static constexpr WindowTemplate Template{"Common/SteamTipsUI", LayerType::UILayer};

  void Start() override;
};
