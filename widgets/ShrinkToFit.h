#pragma once
// Keeps a number on one line in its box: the text on the same object is drawn at its template's
// size when it fits the rectangle's width, and at the largest size that fits when it does not
// (a purse of 2147483647 in a box made for seven digits). It never wraps. The size is worked out
// again only when the text or the box changes.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
class Text;
}  // namespace engine

class ShrinkToFit : public engine::Behaviour {
 public:
  // The size drawn when the text fits; 0 takes the text's own size on the first fit.
  int maxFontSize = 0;
  // Never smaller than this, however long the text.
  int minFontSize = 8;

  // Fits the text now; every late update does so too, before the frame is drawn.
  void Fit();

  // Gives a text this fitting (once); nothing for no text.
  static void On(engine::Text* text);

  void Awake() override { Fit(); }
  void LateUpdate() override { Fit(); }

  static void Reflect(engine::Fields<ShrinkToFit>& f);

 private:
  std::string fitted_;
  float fittedWidth_ = -1;
  std::uint64_t measureVersion_ = 0;
};
