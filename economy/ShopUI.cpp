#include "economy/ShopUI.h"

#include "economy/TankUI.h"
#include "economy/TotalGold.h"
#include "economy/UnlockMoment.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/platform/Screen.h"
#include "engine/store/StoreTransaction.h"
#include "frame/GameData.h"
#include "frame/NotifyUI.h"
#include "localisation/GameL.h"
#include "progression/MedalData.h"
#include "tables/TankData.h"

ENGINE_REGISTER(ShopUI);

void ShopUI::OnItemClick(int tankID) {
  TankStage* stage = TankUI::instance ? TankUI::instance->GetEmptyStage() : nullptr;
  if (!stage) {
    NotifyUI::Show(GameL::Text("T00004"), 1);
    return;
  }
  // A tank that cannot be built is not sold: no gold taken, no medal counted.
  engine::GameObject* tank = stage->MakeTank(tankID);
  if (!tank) return;
  // The gold, the counters and the slot are saved together or not at all.
  engine::StoreTransaction purchase;
  const int price = TankData::GetPrice(tankID);
  MedalData::CheckMedal4(tankID);
  GameData::SetTopTankCount(tankID);
  TotalGold::CostGold(price);
  stage->PutTank(tankID, tank);
  UnlockMoment::OnTankReached(tankID);
}

int ShopUI::SideMargin(int width, int height) {
  // Wider margins on taller screens; the arithmetic is single precision, truncated.
  const float margin =
      (static_cast<float>(height) / static_cast<float>(width) - 1.77f) * 130.0f - 50.0f;
  return static_cast<int>(margin);
}

void ShopUI::Start() {
  instance = SelfAs<ShopUI>();
  engine::Handle<ShopUI> self = instance;
  for (const auto& item : itemList) {
    if (!item) continue;
    item->clickEvent = [self](int tankID) {
      if (self) self->OnItemClick(tankID);
    };
  }
  if (shopGroup) {
    const int margin = SideMargin(engine::Screen::Width(), engine::Screen::Height());
    shopGroup->paddingLeft = margin;
    shopGroup->paddingRight = margin;
  }
}

void ShopUI::Reflect(engine::Fields<ShopUI>& f) {
  f.RefList("itemList", &ShopUI::itemList).Ref("shopGroup", &ShopUI::shopGroup);
}
