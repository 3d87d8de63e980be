#include "economy/ShopItem.h"

#include <string>

#include "economy/TankUI.h"
#include "economy/TotalGold.h"
#include "engine/assets/BehaviourRegistry.h"
#include "engine/time/GameTime.h"
#include "frame/NotifyUI.h"
#include "frame/SoundTool.h"
#include "tables/TankData.h"

ENGINE_REGISTER(ShopItem);

void ShopItem::OnClick() {
  SoundTool::PlayClick();
  const float now = engine::Time::time();
  if (now - ti < TapGuardSeconds) return;
  ti = now;
  if (TankUI* board = TankUI::instance.get(); board && board->isDrag) return;
  if (TotalGold::totalGold() < priceNum) {
    NotifyUI::Show("金币不足呢,再等等吧!", 1);
    return;
  }
  clickEvent.Invoke(tankID);
}

void ShopItem::Start() {
  priceNum = TankData::GetPrice(tankID);
  if (priceTxt) priceTxt->text = "$" + std::to_string(priceNum);
}

void ShopItem::Reflect(engine::Fields<ShopItem>& f) {
  f.Int("tankID", &ShopItem::tankID)
      .Ref("priceTxt", &ShopItem::priceTxt)
      .Handler("OnClick", &ShopItem::OnClick);
}
