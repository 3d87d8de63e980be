#pragma once
// Sizes its object's rectangle to the preferred size of the Text on it, along the axes asked
// for: in every frame's late update and on demand. The font lives in the renderer, so the renderer
// sets measure; until it does, the rectangle is left as it is.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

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
  static inline std::function<Vector2(const Text&)> measure;

  void OnEnable() override { SetLayoutNow(); }
  void LateUpdate() override { SetLayoutNow(); }
  void SetLayoutNow();

  // Template fields: horizontalFit, verticalFit ("Unconstrained", "PreferredSize").
  static void Reflect(Fields<ContentSizeFitter>& f);
};

template <>
struct KindOf<ContentSizeFitter> {
  static constexpr ComponentKind value = ComponentKind::ContentSizeFitter;
};

}  // namespace engine
