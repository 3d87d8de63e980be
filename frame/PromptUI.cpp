/*
 * Asks one question at a time and runs the callback of the button pressed. Show passes the text
 * and both callbacks to the window, which holds them until a button handler sends its own to
 * Answer.
 */
#include "frame/PromptUI.h"

#include <utility>

#include "base/DDD.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/platform/Journal.h"

ENGINE_REGISTER(PromptUI);

void PromptUI::Show(std::string_view content, FinishEvent onOKEvent, FinishEvent onCancelEvent) {
  PromptUI* window = GetInstance();
  if (!window) {
    DDD::DD("kv PromptUI.Show: no prompt window for", content);
    return;
  }
  window->ShowUI(content, std::move(onOKEvent), std::move(onCancelEvent));
}

void PromptUI::ShowUI(std::string_view content, FinishEvent onOKEvent, FinishEvent onCancelEvent) {
  // When the prompt is already open, the callbacks it held are dropped here without being run.
  onBtnConfirm = std::move(onOKEvent);
  onBtnCancel = std::move(onCancelEvent);
  if (contentTxt) contentTxt->text = std::string(content);
  engine::Journal::Add("prompt", {{"text", content}});
  UIBase::ShowUI();
}

void PromptUI::OnBtnConfirm() {
  Answer(onBtnConfirm);
}

void PromptUI::OnBtnCancel() {
  Answer(onBtnCancel);
}

void PromptUI::Answer(FinishEvent& answer) {
  // Taken out before it runs, so it runs once even if it asks for the prompt again.
  FinishEvent call = std::exchange(answer, FinishEvent());
  // The callback may destroy this window, so a handle taken beforehand decides whether there is
  // still one to close. An empty callback just closes it.
  auto self = SelfAs<PromptUI>();
  if (!call.empty()) call();
  if (self) CloseInstance();
}

void PromptUI::Awake() {
  RegisterInstance();
}

void PromptUI::Reflect(engine::Fields<PromptUI>& f) {
  f.Ref("contentTxt", &PromptUI::contentTxt)
      .Handler("OnBtnConfirm", &PromptUI::OnBtnConfirm)
      .Handler("OnBtnCancel", &PromptUI::OnBtnCancel);
}
