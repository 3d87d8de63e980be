#pragma once
// One entry of the tank shop: the tank it sells and its price from the tank table. A tap buys
// the tank when the purse holds the price, at most once every 0.3 s and never during a drag of a
// board tank. A card the purse cannot pay for is drawn dimmed; it still answers a tap.
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "widgets/Delegate.h"

namespace engine {
template <class T>
class Fields;
}

class ShopItem : public engine::Behaviour {
 public:
  // The purchase callback: the tank ID.
  using ClickEvent = Delegate<int>;

  // Taps closer together than this are one tap.
  static constexpr float TapGuardSeconds = 0.3f;

  int tankID = 0;
  int priceNum = 0;
  engine::Handle<engine::Text> priceTxt;
  // Game time of the last accepted tap.
  float ti = 0;
  ClickEvent clickEvent;

  // The entry's button handler.
  void OnClick();

  // Reads the price once; it never changes during play.
  void Start() override;
  // Dims or lights the card when the purse crosses its price.
  void Update() override;

  // How much of its colour a card keeps while the purse cannot pay for it.
  static constexpr float DimmedShade = 0.5f;
  bool dimmed = false;

  static void Reflect(engine::Fields<ShopItem>& f);

 private:
  void SetDimmed(bool dim);
  // Every picture and text of the card with the colour it was made with.
  std::vector<std::pair<engine::Handle<engine::Graphic>, engine::Color>> shades;
};
