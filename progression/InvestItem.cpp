/*
 * Takes one plan through its three states, idle, running and matured, which SetStatus works out
 * from the stored start time. Pressing invest hands the desk a callback; the confirmed amount
 * comes back through Invest, which writes the records and calls SetStatus again. While the plan
 * runs, CalRemainTime counts down once a second and returns to SetStatus at zero. Collecting goes
 * through the desk, which empties the records before SetStatus reads them.
 */
#include "progression/InvestItem.h"

#include <algorithm>
#include <limits>

#include "base/DDD.h"
#include "economy/TotalGold.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/store/StoreTransaction.h"
#include "engine/time/WallClock.h"
#include "frame/GameData.h"
#include "frame/RecordData.h"
#include "localisation/GameL.h"
#include "progression/InvestUI.h"
#include "tables/InvestData.h"
#include "widgets/ShrinkToFit.h"

ENGINE_REGISTER(InvestItem);

// The product is widened before multiplying, so a large principal cannot overflow. Division drops
// the fraction towards zero: 99 at 49 gives 4851 / 100 = 48 and pays 147, while 99 at -15 gives
// -14 and pays 85.
int InvestItem::PayoutOf(int principal, int rate) {
  const std::int64_t interest = std::int64_t{principal} * rate / 100;
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{principal} + interest,
                                                   std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// Each unit is taken from the remainder of the larger one: 90061 gives 1 day, 1 hour, 1 minute and
// 1 second, and 3605 gives 1 hour and 5 seconds. Zero gives an empty text.
std::string InvestItem::RemainText(int r) {
  std::string text;
  if (r >= SecondsPerDay) text += std::to_string(r / SecondsPerDay) + GameL::Text("T00015");
  if (r % SecondsPerDay >= 3600)
    text += std::to_string(r % SecondsPerDay / 3600) + GameL::Text("T00016");
  if (r % 3600 >= 60) text += std::to_string(r % 3600 / 60) + GameL::Text("T00017");
  if (r % 60 > 0) text += std::to_string(r % 60) + GameL::Text("T00018");
  return text;
}

// The tick is started once and also runs while the plan is idle, where CalRemainTime returns at
// once, so Invest need not start a timer.
void InvestItem::Start() {
  InvokeRepeating(&InvestItem::CalRemainTime, 0.0f, 1.0f);
}

void InvestItem::InitInfo() {
  ShrinkToFit::On(investInfoTxt.get());
  if (titleTxt) titleTxt->text = InvestData::GetName(investID);
  if (descTxt) descTxt->text = InvestData::GetDesc(investID);
  if (remainTimeTxt) remainTimeTxt->text.clear();
  SetStatus();
}

void InvestItem::SetStatus() {
  RecordTime::Reading start = RecordData::ReadInvestTime(investID);
  // An empty start time is what marks a plan as idle; the stored gold is not consulted.
  if (start.IsEmpty()) {
    if (progressValImg) progressValImg->fillAmount = 0;
    if (investInfoTxt) investInfoTxt->text = GameL::Text("T00019") + "0";
    if (remainTimeTxt) remainTimeTxt->text.clear();
    if (btnInvest) btnInvest->SetActive(true);
    if (btnFinish) btnFinish->SetActive(false);
    return;
  }
  needDays = InvestData::GetDays(investID);
  const int principal = RecordData::GetInvestGold(investID);
  std::int64_t left = 0;
  if (start.moment) {
    // A 3-day plan begun one day ago has 259200 - 86400 = 172800 seconds left. Zero or less means
    // matured.
    left = *start.moment + std::int64_t{needDays} * SecondsPerDay - engine::WallClock::Now();
  } else {
    // A start we cannot read must not lock the gold for ever: the plan is due now.
    DDD::DEvent("kv InvestItem: plan", investID, start.error, "- counted as matured");
  }
  if (left > 0) {
    isInvesting = true;
    // Limited before narrowing, so that a very long remainder cannot wrap to a negative count.
    remainTime = static_cast<int>(std::min<std::int64_t>(left, std::numeric_limits<int>::max()));
    if (investInfoTxt) investInfoTxt->text = GameL::Text("T00019") + std::to_string(principal);
    if (btnInvest) btnInvest->SetActive(false);
    if (btnFinish) btnFinish->SetActive(false);
    return;
  }
  isInvesting = false;
  if (progressValImg) progressValImg->fillAmount = 1;
  if (investInfoTxt) {
    investInfoTxt->text =
        GameL::Text("T00020") + std::to_string(PayoutOf(principal, InvestData::GetRate(investID)));
  }
  if (remainTimeTxt) remainTimeTxt->text.clear();
  if (btnInvest) btnInvest->SetActive(false);
  if (btnFinish) btnFinish->SetActive(true);
}

void InvestItem::CalRemainTime() {
  if (!isInvesting) return;
  // The counter only decides when to look again; SetStatus asks the clock whether the plan has
  // matured, and refills the counter if time is left.
  if (remainTime <= 0) {
    SetStatus();
    return;
  }
  const int r = remainTime;
  if (remainTimeTxt) remainTimeTxt->text = RemainText(r);
  if (progressValImg) {
    const float whole = static_cast<float>(needDays) * SecondsPerDay;
    // With a 1-day plan and 21600 seconds left this is (86400 - 21600) / 86400 = 0.75. A plan of
    // zero days counts as full instead of dividing by zero.
    progressValImg->fillAmount = whole > 0 ? (whole - static_cast<float>(r)) / whole : 1.0f;
  }
  remainTime -= 1;
}

void InvestItem::OnBtnInvest() {
  InvestUI* desk = InvestUI::instance.get();
  if (!desk) return;
  engine::Handle<InvestItem> self = SelfAs<InvestItem>();
  InvestUI::ClickEvent investHere;
  // The callback stays with the desk until it is replaced, so it holds a handle and does nothing
  // if this entry is gone by then.
  investHere = [self](int amount) {
    if (self) self->Invest(amount);
  };
  desk->ShowInvestSelect(std::move(investHere));
}

void InvestItem::Invest(int amount) {
  {
    engine::StoreTransaction scope;
    RecordData::SetInvestGold(investID, amount);
    RecordData::SetInvestTime(investID, RecordTime::NowText());
    TotalGold::CostGold(amount);
    GameData::SetInvestTotalGold(amount);
  }
  // Called after the block has closed the transaction, so the new state is read from the finished
  // records.
  SetStatus();
}

void InvestItem::OnBtnFinish() {
  if (InvestUI* desk = InvestUI::instance.get()) desk->GetFinishReward(investID);
  SetStatus();
}

void InvestItem::Reflect(engine::Fields<InvestItem>& f) {
  f.Ref("titleTxt", &InvestItem::titleTxt)
      .Ref("descTxt", &InvestItem::descTxt)
      .Ref("investInfoTxt", &InvestItem::investInfoTxt)
      .Ref("progressValImg", &InvestItem::progressValImg)
      .Ref("btnInvest", &InvestItem::btnInvest)
      .Ref("btnFinish", &InvestItem::btnFinish)
      .Ref("remainTimeTxt", &InvestItem::remainTimeTxt)
      .Int("investID", &InvestItem::investID)
      .Handler("OnBtnInvest", &InvestItem::OnBtnInvest)
      .Handler("OnBtnFinish", &InvestItem::OnBtnFinish);
}
