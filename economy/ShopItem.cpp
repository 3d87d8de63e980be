/*
 * Sells one tank: Start looks up its price once, then each Update compares that with the gold
 * total and darkens the item while the player is short. A tap repeats the comparison and passes
 * the tank's id to clickEvent; no gold is deducted here.
 */
#include "economy/ShopItem.h"

#include <string>

#include "economy/TankUI.h"
#include "economy/TotalGold.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/time/GameTime.h"
#include "frame/NotifyUI.h"
#include "frame/SoundTool.h"
#include "localisation/GameL.h"
#include "tables/TankData.h"
#include "widgets/ShrinkToFit.h"

ENGINE_REGISTER(ShopItem);

void ShopItem::OnClick() {
  SoundTool::PlayClick();
  const float now = engine::Time::time();
  if (now - ti < TapGuardSeconds) return;
  // Set before the checks below, so a tap refused for a drag or too little gold also starts the
  // guard time.
  ti = now;
  if (TankUI* board = TankUI::instance.get(); board && board->isDrag) return;
  if (TotalGold::totalGold() < priceNum) {
    NotifyUI::Show(GameL::Text("T00005"), 1);
    return;
  }
  clickEvent.Invoke(tankID);
}

void ShopItem::Start() {
  priceNum = TankData::GetPrice(tankID);
  ShrinkToFit::On(priceTxt.get());
  if (priceTxt) priceTxt->text = "$" + std::to_string(priceNum);
  // Colours are recorded before the first SetDimmed, or darkened ones would become the base.
  for (engine::Graphic* graphic : gameObject()->GetComponentsInChildren<engine::Graphic>(true)) {
    shades.emplace_back(graphic, graphic->color);
  }
  SetDimmed(TotalGold::totalGold() < priceNum);
}

void ShopItem::Update() {
  const bool dim = TotalGold::totalGold() < priceNum;
  if (dim != dimmed) SetDimmed(dim);
}

void ShopItem::SetDimmed(bool dim) {
  dimmed = dim;
  for (const auto& [graphic, color] : shades) {
    if (!graphic) continue;
    const float shade = dim ? DimmedShade : 1.0f;
    // Scaled from the recorded colour, so repeated dimming doesn't compound; alpha stays.
    graphic->color = {color.r * shade, color.g * shade, color.b * shade, color.a};
  }
}

void ShopItem::Reflect(engine::Fields<ShopItem>& f) {
  f.Int("tankID", &ShopItem::tankID)
      .Ref("priceTxt", &ShopItem::priceTxt)
      .Handler("OnClick", &ShopItem::OnClick);
}
