#pragma once
// Sizes its object's rectangle to the preferred size of the Text on it, along the axes asked
// for: in every frame's late update and on demand. The font lives in the renderer, so the renderer
// sets measure; until it does, the rectangle is left as it is. A text is measured again only when
// something its size depends on changed (or another measure was set), so a frame in which the
// texts stay as they are lays nothing out.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/TextMeasure.h"

namespace engine {

template <class T>
class Fields;
class Text;

class ContentSizeFitter : public Behaviour {
 public:
  ContentSizeFitter() { kind_ = ComponentKind::ContentSizeFitter; }
  enum class FitMode { Unconstrained, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  // The size a text needs in its font (set by the renderer).
  static inline TextMeasure measure;

  void OnEnable() override { SetLayoutNow(); }
  void LateUpdate() override { SetLayoutNow(); }
  void SetLayoutNow();

  // Template fields: horizontalFit, verticalFit ("Unconstrained", "PreferredSize").
  static void Reflect(Fields<ContentSizeFitter>& f);

 private:
  // The last measurement, with everything of the text it depended on.
  struct Measured {
    bool valid = false;
    std::uint64_t measureVersion = 0;
    std::string content;
    int fontSize = 0;
    float lineSpacing = 0;
    float wrapWidth = 0;  // the rectangle's width, when the text wraps
    bool richText = false, bold = false, italic = false, wrap = false;
    Vector2 size;
  };
  Vector2 Measure(const Text& text);
  Measured measured_;
};

template <>
struct KindOf<ContentSizeFitter> {
  static constexpr ComponentKind value = ComponentKind::ContentSizeFitter;
};

}  // namespace engine
