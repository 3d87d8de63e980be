#pragma once
// A button that also reports when it becomes selected.
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "widgets/Delegate.h"

class CButton : public engine::Button {
 public:
  Delegate<> OnSelectCallback;       // empty: nothing to report
  engine::Handle<engine::Text> aaa;  // not read

  // The button's own selection handling, then OnSelectCallback.
  void OnSelect(const engine::PointerEventData& e) override;

  // Template fields: the button's own, and "aaa".
  static void Reflect(engine::Fields<CButton>& f);
};
