/*
 * Shows short notices in one reused window and takes them down by game time. Both static entries
 * fetch the window, set where its panel hangs, then pass text and seconds to the member ShowUI,
 * which stamps the start. Update compares that stamp with the clock and hides the window.
 */
#include "frame/NotifyUI.h"

#include <algorithm>

#include "base/DDD.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/platform/Journal.h"
#include "engine/time/GameTime.h"

ENGINE_REGISTER(NotifyUI);

void NotifyUI::Show(std::string_view content, float waitTime) {
  NotifyUI* window = GetInstance();
  if (!window) {
    DDD::DD("kv NotifyUI.Show: no notice window for", content);
    return;
  }
  // The window is reused, so the place and the pointer that a ShowBelow left behind are undone
  // first.
  if (window->warmOb) window->warmOb->transform()->localPosition = window->usualPlace;
  if (window->pointerOb) window->pointerOb->SetActive(false);
  window->ShowUI(content, waitTime);
}

void NotifyUI::ShowBelow(std::string_view content, float waitTime,
                         const engine::RectTransform& anchor) {
  NotifyUI* window = GetInstance();
  if (!window) {
    DDD::DD("kv NotifyUI.ShowBelow: no notice window for", content);
    return;
  }
  if (auto* panel = window->warmOb ? window->warmOb->transform() : nullptr) {
    const engine::RectTransform::Rect r = anchor.rect();
    const engine::Vector3 foot = anchor.TransformPoint({r.xMin + r.width / 2, r.yMin, 0});
    const engine::Vector3 scale = panel->lossyScale();
    const float halfW = panel->sizeDelta.x * scale.x / 2;
    const float halfH = panel->sizeDelta.y * scale.y / 2;
    // Kept inside the canvas (the notice layer spans it) when the thing sits near an edge.
    float x = foot.x;
    if (auto* layer = window->transform()) {
      const engine::Vector3 left = layer->TransformPoint({layer->rect().xMin, 0, 0});
      const engine::Vector3 right =
          layer->TransformPoint({layer->rect().xMin + layer->rect().width, 0, 0});
      // std::clamp needs a low bound no higher than its high one, so a panel wider than the layer
      // keeps the anchor's x.
      if (right.x - left.x >= 2 * halfW) x = std::clamp(x, left.x + halfW, right.x - halfW);
    }
    panel->SetPosition({x, foot.y - BelowGap - halfH, panel->position().z});
    // The pointer stands under the thing, also when the notice had to move in from an edge.
    if (engine::GameObject* pointer = window->pointerOb.get()) {
      constexpr float RoundedEnd = 60;
      // Example at scale 1, layer from 0 to 1000: a 600-wide panel for a foot.x of 50 moves to x
      // 300, and the offset of -250 is held at the reach, -240.
      const float reach = std::max(panel->sizeDelta.x / 2 - RoundedEnd, 0.0f);
      const float offset = scale.x != 0 ? (foot.x - x) / scale.x : 0;
      pointer->transform()->localPosition.x = std::clamp(offset, -reach, reach);
      pointer->SetActive(true);
    }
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
  // Read before a notice can move the panel; later, a ShowBelow place could pass for the usual
  // one.
  if (warmOb) usualPlace = warmOb->transform()->localPosition;
}

void NotifyUI::Update() {
  // Strictly greater: shown at 10 for 3 seconds, it hides on the first update past 13.
  if (isShowing && engine::Time::time() - ti > waitTime) HideUI();
}

void NotifyUI::Reflect(engine::Fields<NotifyUI>& f) {
  f.Ref("contentTxt", &NotifyUI::contentTxt)
      .Ref("bgImg", &NotifyUI::bgImg)
      .Ref("warmOb", &NotifyUI::warmOb)
      .Ref("pointerOb", &NotifyUI::pointerOb)
      .Float("waitTime", &NotifyUI::waitTime);
}
