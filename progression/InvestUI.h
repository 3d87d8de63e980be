#pragma once
// The investment desk: one entry per plan of the investment table, the amount panel with its
// slider (a share of the gold held when the desk opened or last invested from), and the payout
// panel that shows the rate of return and the gold paid back.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/WindowSingleton.h"
#include "progression/DragProgress.h"
#include "widgets/Delegate.h"

class InvestItem;

class InvestUI : public WindowSingleton<InvestUI> {
 public:
  static constexpr WindowTemplate Template{"InvestUI/InvestUI", LayerType::UILayer};
  // The gamble plan: its rate is drawn when it is collected, from LowRate to HighRate.
  static constexpr int GamblePlanID = 5;
  static constexpr int LowRate = -15;
  static constexpr int HighRate = 49;

  // Receives the amount confirmed in the amount panel.
  using ClickEvent = Delegate<int>;

  std::vector<engine::Handle<InvestItem>> itemList;
  engine::Handle<engine::GameObject> investSelectOb;
  engine::Handle<engine::GameObject> rewardGoldOb;
  engine::Handle<engine::Text> rewardGoldTxt;
  engine::Handle<engine::Transform> starBg;
  engine::Handle<engine::Image> progressImg;
  engine::Handle<engine::GameObject> fingerOb;
  int selectNum = 0;
  engine::Handle<engine::Text> numInfoTxt;
  // The slider's 100 %: the gold held when the desk opened or was last invested from.
  int totalGold = 0;
  engine::Handle<DragProgress> dp;
  ClickEvent selectNumCalback;
  // The panel with the desk's rules.
  engine::Handle<engine::GameObject> ruleOb;

  // Fills every plan from the records and the clock, takes the gold held, shows the desk.
  void ShowUI() override;

  void ShowInvestSelect(ClickEvent calback);
  void SetProgressVal(double val);
  // Confirms the amount panel.
  void OnBtnInvest();
  void OnBtnCancelIvest();
  // Pays a matured plan back into the purse and empties it.
  void GetFinishReward(int investID);
  void ShowRewardGold(int rewardNum, int rate);
  void HideRewardGold();
  void OnBtnBack();
  void OnBtnRule();
  void OnBtnCloseRule();

  void Awake() override;
  void Update() override;

  static void Reflect(engine::Fields<InvestUI>& f);
};
