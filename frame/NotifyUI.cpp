#include "frame/NotifyUI.h"

#include "base/DDD.h"
#include "engine/assets/BehaviourRegistry.h"
#include "engine/platform/Journal.h"
#include "engine/time/GameTime.h"

ENGINE_REGISTER(NotifyUI);

void NotifyUI::Show(std::string_view content, float waitTime) {
  NotifyUI* window = GetInstance();
  if (!window) {
    DDD::DD("kv NotifyUI.Show: no notice window for", content);
    return;
  }
  window->ShowUI(content, waitTime);
}

void NotifyUI::ShowUI(std::string_view content, float seconds) {
  waitTime = seconds;
  if (contentTxt) contentTxt->text = std::string(content);
  ti = engine::Time::time();
  engine::Journal::Add("notice", {{"text", content}, {"seconds", seconds}});
  UIBase::ShowUI();
}

void NotifyUI::HideUI() {
  UIBase::HideUI();
}

void NotifyUI::Awake() {
  RegisterInstance();
}

void NotifyUI::Update() {
  if (isShowing && engine::Time::time() - ti > waitTime) HideUI();
}

void NotifyUI::Reflect(engine::Fields<NotifyUI>& f) {
  f.Ref("contentTxt", &NotifyUI::contentTxt)
      .Ref("bgImg", &NotifyUI::bgImg)
      .Ref("warmOb", &NotifyUI::warmOb)
      .Float("waitTime", &NotifyUI::waitTime);
}
