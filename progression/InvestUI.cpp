/*
 * Runs the desk's windows and moves gold between the purse and the plans. A plan opens the amount
 * panel with its own callback, the slider's fraction becomes selectNum through SetProgressVal, and
 * confirming passes that number to the callback. Collecting comes in from the plan through
 * GetFinishReward, which pays, shows the payout and empties the records. The amount panel works on
 * totalGold, a copy that must be read again after gold is spent here.
 */
#include "progression/InvestUI.h"

#include <string>

#include "economy/TotalGold.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Random.h"
#include "engine/store/StoreTransaction.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "frame/Hooks.h"
#include "frame/NotifyUI.h"
#include "frame/RecordData.h"
#include "frame/SoundTool.h"
#include "localisation/GameL.h"
#include "progression/InvestItem.h"
#include "tables/InvestData.h"
#include "widgets/CommonFunc.h"
#include "widgets/ShrinkToFit.h"

ENGINE_REGISTER(InvestUI);

namespace {
// Registered during static initialisation, so the desk can be opened through the hook without the
// caller including this class.
const bool registered = Hooks::Register(Hooks::Kind::OpenMoreGold, [] {
  if (auto* w = InvestUI::GetInstance()) w->ShowUI();
});

// Where the payout text waits, hidden, and how far it rises when shown.
constexpr engine::Vector3 kRewardTextRest{-80, 0, 0};
constexpr float kRewardTextShownY = 80;
}  // namespace

void InvestUI::Awake() {
  (void)registered;
  RegisterInstance();
  ShrinkToFit::On(numInfoTxt.get());
  ShrinkToFit::On(rewardGoldTxt.get());
  if (fingerOb) dp = engine::Handle<DragProgress>(fingerOb->GetComponent<DragProgress>());
  if (dp) {
    engine::Handle<InvestUI> self = SelfAs<InvestUI>();
    // The slider's event outlives this call, so the listener holds a handle and checks it rather
    // than keeping a bare pointer to the desk.
    dp->dragEvent += [self](double val) {
      if (self) self->SetProgressVal(val);
    };
  }
  // The board's gold sounds stay quiet behind the desk.
  SoundTool::isMuteMain = true;
}

void InvestUI::ShowUI() {
  // Entries are brought up to date before the window is shown, so they do not appear with old
  // states.
  for (const auto& item : itemList) {
    if (item) item->InitInfo();
  }
  totalGold = TotalGold::totalGold();
  UIBase::ShowUI();
}

void InvestUI::Update() {
  if (starBg) starBg->localEulerAngles.z += 0.1f;
}

// Every opening starts from nothing: amount, bar and handle all go back to 0 %, so a choice left
// from another plan cannot be confirmed for this one.
void InvestUI::ShowInvestSelect(ClickEvent calback) {
  selectNumCalback = std::move(calback);
  selectNum = 0;
  if (numInfoTxt)
    numInfoTxt->text = CommonFunc::FillFormat("{0}/{1}", {"0", std::to_string(totalGold)});
  if (progressImg) progressImg->fillAmount = 0;
  if (fingerOb && dp) fingerOb->transform()->localPosition.x = dp->startX;
  if (investSelectOb) investSelectOb->SetActive(true);
}

void InvestUI::SetProgressVal(double val) {
  if (progressImg) progressImg->fillAmount = static_cast<float>(val);
  // Worked out in double, which holds every int exactly, so a fraction of 1 selects all the gold.
  // Other results are cut down: 999 at 0.5 selects 499.
  selectNum = static_cast<int>(static_cast<double>(totalGold) * val);
  if (numInfoTxt) {
    numInfoTxt->text =
        CommonFunc::FillFormat("{0}/{1}", {std::to_string(selectNum), std::to_string(totalGold)});
  }
}

void InvestUI::OnBtnInvest() {
  // A small share can round down to nothing, as 3 gold at 0.2 does. The notice then appears and
  // the panel stays open for another try.
  if (selectNum <= 0) {
    NotifyUI::Show(GameL::Text("T00013"), 1);
    return;
  }
  selectNumCalback(selectNum);
  // Read after the callback, because InvestItem::Invest has just taken the amount out of the
  // purse.
  totalGold = TotalGold::totalGold();
  if (investSelectOb) investSelectOb->SetActive(false);
}

void InvestUI::OnBtnCancelIvest() {
  if (investSelectOb) investSelectOb->SetActive(false);
}

// Does not look at the clock: the caller's collect button, shown only for a matured plan, decides
// when this may run. The principal is read first because the record is zeroed at the end.
void InvestUI::GetFinishReward(int investID) {
  const int principal = RecordData::GetInvestGold(investID);
  int rate = InvestData::GetRate(investID);
  // Drawn once into rate, so the payout and the text use the same figure. A negative draw returns
  // less than was invested: 1000 at -15 pays 850.
  if (investID == GamblePlanID) rate = engine::Random::Range(LowRate, HighRate);
  const int payout = InvestItem::PayoutOf(principal, rate);
  engine::StoreTransaction scope;
  TotalGold::AddGold(payout);
  ShowRewardGold(payout, rate);
  // An empty start time is what InvestItem::SetStatus takes as idle, so the plan can be invested
  // in again.
  RecordData::SetInvestTime(investID, "");
  RecordData::SetInvestGold(investID, 0);
}

void InvestUI::ShowRewardGold(int rewardNum, int rate) {
  if (rewardGoldTxt) {
    rewardGoldTxt->text = CommonFunc::FillFormat(GameL::Text("T00014"),
                                                 {std::to_string(rate), std::to_string(rewardNum)});
  }
  if (rewardGoldOb) rewardGoldOb->SetActive(true);
  SoundTool::Play("reward");
  // Without a text the panel and sound still play; only the rise is left out.
  if (!rewardGoldTxt) return;
  // The amount rises into view a moment after the panel opens.
  engine::Handle<engine::GameObject> text(rewardGoldTxt->gameObject());
  // The text becomes active after 0.3 seconds and then rises for 0.2 seconds. The callback holds a
  // handle because it runs after this method has returned.
  engine::Sequence rise;
  rise.AppendInterval(0.3f)
      .AppendCallback([text] {
        if (text) text->SetActive(true);
      })
      .Append(engine::Tween::LocalMoveY(
          engine::Handle<engine::Transform>(rewardGoldTxt->transform()), kRewardTextShownY, 0.2f))
      .SetLink(this);
}

void InvestUI::HideRewardGold() {
  if (rewardGoldOb) rewardGoldOb->SetActive(false);
  if (rewardGoldTxt) {
    // The movement is stopped before the position is restored, as a running tween would carry the
    // text away again. Hidden and back at rest, it is ready for the next payout.
    engine::Tween::Kill(rewardGoldTxt->transform());
    rewardGoldTxt->gameObject()->SetActive(false);
    rewardGoldTxt->transform()->localPosition = kRewardTextRest;
  }
}

void InvestUI::OnBtnBack() {
  Close();
  // With the instance cleared, plan entries that look up the desk find none and do nothing. The
  // mute set in Awake is lifted here.
  instance = {};
  SoundTool::isMuteMain = false;
}

void InvestUI::OnBtnRule() {
  if (ruleOb) ruleOb->SetActive(true);
}

void InvestUI::OnBtnCloseRule() {
  if (ruleOb) ruleOb->SetActive(false);
}

void InvestUI::Reflect(engine::Fields<InvestUI>& f) {
  // The slider component dp is absent from this list because Awake fetches it from fingerOb.
  f.RefList("itemList", &InvestUI::itemList)
      .Ref("investSelectOb", &InvestUI::investSelectOb)
      .Ref("rewardGoldOb", &InvestUI::rewardGoldOb)
      .Ref("rewardGoldTxt", &InvestUI::rewardGoldTxt)
      .Ref("starBg", &InvestUI::starBg)
      .Ref("progressImg", &InvestUI::progressImg)
      .Ref("fingerOb", &InvestUI::fingerOb)
      .Ref("numInfoTxt", &InvestUI::numInfoTxt)
      .Ref("ruleOb", &InvestUI::ruleOb)
      .Handler("OnBtnInvest", &InvestUI::OnBtnInvest)
      .Handler("OnBtnCancelIvest", &InvestUI::OnBtnCancelIvest)
      .Handler("HideRewardGold", &InvestUI::HideRewardGold)
      .Handler("OnBtnBack", &InvestUI::OnBtnBack)
      .Handler("OnBtnRule", &InvestUI::OnBtnRule)
      .Handler("OnBtnCloseRule", &InvestUI::OnBtnCloseRule);
}
