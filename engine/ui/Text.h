#pragma once
// A UTF-8 text drawn in its RectTransform with the game's CJK-capable font. Rich-text colour tags
// <color=#RRGGBB>…</color> (and #RRGGBBAA) colour parts of it; they nest. A tag that is not one
// of these, or that has no partner, is shown as it is written.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

template <class T>
class Fields;

class Text : public Graphic {
 public:
  Text() {
    raycastTarget = false;
    kind_ = ComponentKind::Text;
  }
  std::string text;
  int fontSize = 36;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool richText = true;
  bool bold = false;
  bool italic = false;
  bool wrap = true;  // wrap lines at the rectangle's width
  float lineSpacing = 1.0f;
  bool outline = false;  // a dark outline for text over pictures
  Color outlineColor{0, 0, 0, 0.75f};

  struct Run {
    std::string text;
    Color color;
  };
  // The text split into coloured runs by its tags (with richText off: one run). Untagged parts
  // have the text's colour; a tag's colour keeps the text's alpha as a factor, so fading the
  // text fades its coloured parts too. Empty runs are left out; neighbours of one colour merge.
  std::vector<Run> Runs() const;
  // The text without tags.
  std::string PlainText() const;

  static void Reflect(Fields<Text>& f);  // for templates

 protected:
  std::uint64_t DrawnDigest() const override;
};

template <>
struct KindOf<Text> {
  static constexpr ComponentKind value = ComponentKind::Text;
};

}  // namespace engine
