#pragma once
// The hub bar: the row of main buttons above the merge board. Each button opens one of the
// game's windows; the level-battle button carries a globe that never stops turning. While a
// board tank is dragged, every button but the settings ignores taps.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class Fields;
}

class InfoUI : public engine::Behaviour {
 public:
  // One step of the globe, ten steps a second.
  static constexpr float GlobeStepSeconds = 0.1f;
  static constexpr float GlobeStepDegrees = -1.0f;

  static inline engine::Handle<InfoUI> instance;

  // Whether a board tank is being dragged. The board stands above the hub, so it sets this at
  // start; while it is unset nothing is dragged.
  static inline bool (*isBoardDragging)() = nullptr;

  // A hint of the hub's template; nothing shows or hides it.
  engine::Handle<engine::GameObject> dragFightTips;
  // The globe on the level-battle button.
  engine::Handle<engine::GameObject> fuBenTra;

  // The formation, level-battle, medal and investment windows (see frame/Hooks.h).
  void OnBtnBuZhengClick();
  void OnBtnFuBenClick();
  void OnBtnXunZhangClick();
  void OnBtnMoreGoldClick();
  // The auction is not open yet: it says so.
  void OnBtnJingPaiClick();
  void OnBtnSettingClick();

  // The board tells the hub when a drag of a tank starts and ends; it changes nothing.
  void SetDragFightTips(bool isShow);
  // One step of the globe's turn.
  void PlayFuBenQiu();

  void Awake() override;

  static void Reflect(engine::Fields<InfoUI>& f);

 private:
  // Taps on the hub wait while a board tank is dragged.
  static bool IsBoardDragging();
};
