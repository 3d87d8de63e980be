#pragma once
// Swiping the shop bar sideways: the row of entries follows the finger, and stops where its
// first entry meets the bar's left edge or its last entry the right edge, so that every tank the
// shop sells can be reached on a narrow screen. A tap on an entry stays a tap; a press that moves
// becomes a swipe and buys nothing. The mouse wheel and a touchpad move the row too, within the
// same stops; a wheel turned towards the player (down) brings the later entries, as a swipe to the
// left does.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerHandlers.h"

namespace engine {
template <class T>
class Fields;
}

class ShopScroll : public engine::Behaviour,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler,
                   public engine::IScrollHandler {
 public:
  // The row that moves: a child of this object, whose children are the entries.
  engine::Handle<engine::RectTransform> content;
  // How close to this object's edges the first and last entries may come.
  float edge = 12;
  // How far one wheel notch moves the row (world units): an entry's width.
  float wheelStep = 190;

  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnEndDrag(const engine::PointerEventData& e) override;
  void OnScroll(const engine::PointerEventData& e) override;

  // The row's x moved into the range in which the entries cover the bar; a row narrower than
  // the bar stays where it is.
  void ClampContent();

  static void Reflect(engine::Fields<ShopScroll>& f);

 private:
  float PointerWorldX(engine::Vector2 screenPoint) const;
  float startPointerX_ = 0;
  float startContentX_ = 0;
};
