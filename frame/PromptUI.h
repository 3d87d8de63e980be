#pragma once
// The confirm prompt: a question on the notify layer with confirm and cancel buttons, over a dim
// that keeps the taps from what is behind it. It exists from a Show until a button is pressed;
// a Show while it is open replaces the question and both callbacks.
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "frame/WindowSingleton.h"

class PromptUI : public WindowSingleton<PromptUI> {
 public:
  static constexpr WindowTemplate Template{"Common/PromptUI", LayerType::NotifyLayer};

  // The pending callbacks of the answer; either may be empty.
  FinishEvent onBtnConfirm;
  FinishEvent onBtnCancel;
  engine::Handle<engine::Text> contentTxt;

  static void Show(std::string_view content, FinishEvent onOKEvent, FinishEvent onCancelEvent);

  using UIBase::ShowUI;
  void ShowUI(std::string_view content, FinishEvent onOKEvent, FinishEvent onCancelEvent);

  // Button handlers: run the pressed button's callback (once), then close the prompt.
  void OnBtnConfirm();
  void OnBtnCancel();

  void Awake() override;

  static void Reflect(engine::Fields<PromptUI>& f);

 private:
  void Answer(FinishEvent& answer);
};
