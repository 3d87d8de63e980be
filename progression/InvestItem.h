#pragma once
// One plan of the investment desk: its name and terms, what is invested in it or due back, how
// much of its time has passed, and the buttons to invest (while idle) and to collect (once it
// has matured). Everything is worked out from the stored start time and the clock, so a plan
// goes on maturing while the game is closed.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
template <class T>
class Fields;
}

class InvestItem : public engine::Behaviour {
 public:
  static constexpr int SecondsPerDay = 86400;

  engine::Handle<engine::Text> titleTxt;
  engine::Handle<engine::Text> descTxt;
  // "已投:" with the invested gold, or "本息:" with principal and interest once matured.
  engine::Handle<engine::Text> investInfoTxt;
  // How much of the plan's time has passed, 0..1.
  engine::Handle<engine::Image> progressValImg;
  engine::Handle<engine::GameObject> btnInvest;
  engine::Handle<engine::GameObject> btnFinish;
  engine::Handle<engine::Text> remainTimeTxt;
  // Seconds left, counted down here once a second between recomputations from the clock.
  int remainTime = 0;
  // The plan's row in the investment table.
  int investID = 0;
  // Gold is locked and time remains.
  bool isInvesting = false;
  int needDays = 0;

  // The gold a plan pays back: principal plus interest at a rate in whole percent, worked out
  // in 64 bits and held at the 32-bit gold limit.
  static int PayoutOf(int principal, int rate);
  // The remaining-time text: "1天 1小时 1分 1秒", leaving out what is zero.
  static std::string RemainText(int seconds);

  void InitInfo();
  void SetStatus();
  void CalRemainTime();
  void OnBtnInvest();
  void OnBtnFinish();

  void Start() override;

  static void Reflect(engine::Fields<InvestItem>& f);

 private:
  // The plan's callback from the amount panel: lock `amount` gold in this plan.
  void Invest(int amount);
};
