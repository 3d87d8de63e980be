#include "economy/TotalGold.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "base/DDD.h"
#include "base/GameConst.h"
#include "base/SaturatingInt.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/StoreTransaction.h"
#include "engine/time/GameTime.h"
#include "engine/time/WallClock.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "frame/GameData.h"
#include "frame/Hooks.h"
#include "frame/NotifyUI.h"
#include "frame/SoundTool.h"
#include "localisation/GameL.h"
#include "widgets/CommonFunc.h"
#include "widgets/ShrinkToFit.h"

ENGINE_REGISTER(TotalGold);

namespace {
// A scripted restart is a program start for the purse.
const bool kResetsWithTheRun = engine::Runtime::AddResetHook(&TotalGold::ResetToProgramStart);

constexpr std::int64_t SecondsPerDay = 86400;

// The pay for d whole days away: a day's worth each, and never more than a week's when the
// game was away longer than seven days. A clock moved back gives negative days and takes gold,
// bounded as the pay is: a week's worth at most, and never more than the purse holds (a year
// back would drive a rich purse far below zero, and the next start would then wipe it).
int OfflineGoldFor(std::int64_t days, int purse) {
  if (days > 7) return GameConst::MaxOffGold;
  std::int64_t gold = std::max<std::int64_t>(days, -7) * SecondsPerDay;
  return static_cast<int>(std::max<std::int64_t>(gold, -std::max(purse, 0)));
}
}  // namespace

void TotalGold::CostGold(int num) {
  _totalGold = SaturatingInt::Sub(_totalGold, num);
  if (TotalGold* purse = instance.get()) {
    purse->UpdateGold();
  } else {
    GameData::SetTotalGold(_totalGold);
  }
}

void TotalGold::AddGold(int num) {
  _totalGold = SaturatingInt::Add(_totalGold, num);
  if (TotalGold* purse = instance.get()) {
    purse->UpdateGold();
    purse->PlayNum();
  } else {
    GameData::SetTotalGold(_totalGold);
  }
}

void TotalGold::StoreTotal(int total) {
  if (engine::StoreTransaction::Depth() > 0) {
    GameData::SetTotalGold(total);
    unsaved.reset();
  } else {
    unsaved = total;
  }
}

void TotalGold::LateUpdate() {
  if (!unsaved) return;
  GameData::SetTotalGold(*unsaved);
  unsaved.reset();
}

void TotalGold::UpdateGold() {
  if (numTxt) numTxt->text = std::to_string(_totalGold);
  StoreTotal(_totalGold);
  _totalGold = SaturatingInt::Add(_totalGold, GameConst::GoldNativeVal);
}

void TotalGold::PlayNum() {
  if (engine::Time::time() - ti < 1.0f) return;
  ti = engine::Time::time();
  if (goldIcon) {
    engine::Handle<engine::Transform> coin(goldIcon->transform());
    engine::Sequence()
        .Append(engine::Tween::Scale(coin, 1.5f, 0.1f))
        .Append(engine::Tween::Scale(coin, 1.0f, 0.1f));
  }
  SoundTool::Play("gold_add");
}

void TotalGold::Awake() {
  instance = SelfAs<TotalGold>();
  ShrinkToFit::On(numTxt.get());
  // A stored purse that ran dry is not kept: the player starts again from a new purse.
  int stored = GameData::GetTotalGold();
  if (stored >= 1) _totalGold = stored;
  // A scene built again in place (a new language) is the same sitting, not a return.
  if (!engine::Application::IsSceneRebuild()) PayOfflineGold();
  InvokeRepeating(&TotalGold::UpdateGold, 0.0f, 1.0f);
}

void TotalGold::Start() {
  if (offlineDays == 0) return;
  // A clock moved back takes gold; the player is told how much, not left to wonder.
  const bool back = offlineDays < 0;
  NotifyUI::ShowBelow(
      CommonFunc::FillFormat(GameL::Text(back ? ClockBackNoticeKey : OfflineNoticeKey),
                             {std::to_string(back ? -offlineDays : offlineDays),
                              std::to_string(back ? -std::int64_t{offlineGold} : offlineGold)}),
      OfflineNoticeSeconds, *transform());
  offlineDays = 0;
  offlineGold = 0;
}

void TotalGold::OnDestroy() {
  // The purse stores one beat behind; a rebuild keeps the total to the coin.
  if (engine::Application::IsSceneRebuild()) {
    GameData::SetTotalGold(_totalGold);
  } else {
    LateUpdate();
  }
  unsaved.reset();
}

void TotalGold::PayOfflineGold() {
  // The pay and the new start time are saved together: a crash between them would pay again.
  engine::StoreTransaction pay;
  RecordTime::Reading last = GameData::ReadLastLoginTime();
  if (!last.error.empty()) {
    // A start time we cannot read pays nothing; the purse starts over from now.
    DDD::DEvent("kv TotalGold:", last.error, "- taken as a first start, no offline gold");
  } else if (last.local) {
    // Days away as the player's calendar counts them, not as elapsed seconds: a night that
    // moves the clocks still makes a whole day.
    std::int64_t away = RecordTime::LocalSpan(*last.local, engine::WallClock::NowLocal());
    const int gold = OfflineGoldFor(away / SecondsPerDay, _totalGold);
    if (gold < 0) {
      DDD::DEvent("kv TotalGold: the last start", last.text, "is", -away / SecondsPerDay,
                  "days ahead of the clock; taking", -gold);
    }
    AddGold(gold);
    if (gold != 0 || away / SecondsPerDay < 0) {
      offlineDays = away / SecondsPerDay;
      offlineGold = gold;
    }
  }
  GameData::SetLastLoginTime();
}

void TotalGold::OnBtnMoreGold() {
  Hooks::Run(Hooks::Kind::RequestAdb);
}

void TotalGold::Reflect(engine::Fields<TotalGold>& f) {
  f.Ref("goldIcon", &TotalGold::goldIcon)
      .Ref("numTxt", &TotalGold::numTxt)
      .Handler("OnBtnMoreGold", &TotalGold::OnBtnMoreGold);
}
