#pragma once
// Lines up the active children of its object left to right inside its rectangle, less the
// paddings, with spacing between them; childAlignment places the row (and each child across it)
// in the free space. Children keep their sizes unless childControlWidth / childControlHeight:
// then every child gets an equal share of the width, or the full inner height. With
// childForceExpandWidth (and sizes not controlled) the free width is shared out between the
// children's cells. The layout runs in every frame's late update, after the frame's changes
// (children shown, texts set, tweens moved), and on demand; children that fit their size to
// their text are sized first.
#include "engine/core/Behaviour.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

template <class T>
class Fields;

class HorizontalLayoutGroup : public Behaviour {
 public:
  int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;

  void OnEnable() override { SetLayoutNow(); }
  void LateUpdate() override { SetLayoutNow(); }
  // Places the children now (after adding or showing one, before reading their positions).
  void SetLayoutNow();

  static void Reflect(Fields<HorizontalLayoutGroup>& f);  // for templates
};

}  // namespace engine
