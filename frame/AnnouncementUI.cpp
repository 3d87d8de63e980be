/*
 * Shows one banner and moves its text row a step each frame until its time is up. The static Show
 * obtains the window and passes the text to ShowUI, which stores it, puts the row back at its
 * start and begins the timing. Update then compares the elapsed time with waitTi, shifts the row
 * and wraps it round by the positions of two marker objects.
 */
#include "frame/AnnouncementUI.h"

#include <cmath>

#include "base/DDD.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Transform.h"
#include "engine/time/GameTime.h"

ENGINE_REGISTER(AnnouncementUI);

void AnnouncementUI::Show(std::string_view content, NotifyType type, float waitTime) {
  AnnouncementUI* window = GetInstance();
  if (!window) {
    DDD::DD("kv AnnouncementUI.Show: no banner for", content);
    return;
  }
  window->ShowUI(content, type, waitTime);
}

void AnnouncementUI::DestoryUI() {
  if (AnnouncementUI* window = Live()) engine::Object::Destroy(window->gameObject());
}

void AnnouncementUI::ShowUI(std::string_view text, NotifyType type, float waitTime) {
  content = std::string(text);
  curType = type;
  waitTi = waitTime;
  if (contentTxt) {
    // Emptied first so that the row's layout is made again for the new text.
    contentTxt->text.clear();
    contentTxt->text = content;
  }
  // Zero means not taken yet. A show can come before Start, and ResetRow would then move the row
  // to zero.
  if (gridStart == engine::Vector3{0, 0, 0}) TakeGridStart();
  ResetRow();
  StartShow();
}

void AnnouncementUI::StartShow() {
  // A repeated show keeps ti but has already replaced waitTi: shown at 10 s for 5 s, then again at
  // 13 s with 4 s, the banner closes just after 14 s.
  if (isShowing) return;
  ti = engine::Time::time();
  UIBase::ShowUI();
}

void AnnouncementUI::Close() {
  UIBase::Close();
}

void AnnouncementUI::Awake() {
  RegisterInstance();
}

void AnnouncementUI::Start() {
  TakeGridStart();
}

void AnnouncementUI::Update() {
  if (!isShowing) return;
  if (engine::Time::time() - ti > waitTi) Close();  // gone at the end of this frame
  if (!gridTra) return;
  engine::Transform* row = gridTra->transform();
  // Leftwards along the row's own x axis.
  const float radians = row->worldRotationZ() * 3.14159265358979f / 180.0f;
  const engine::Vector3 left{-std::cos(radians), -std::sin(radians), 0};
  row->SetPosition(row->position() + left * ScrollStep);
  if (endPoint && starPoint &&
      endPoint->transform()->position().x < starPoint->transform()->position().x) {
    ResetRow();
  }
}

void AnnouncementUI::TakeGridStart() {
  if (gridTra) gridStart = gridTra->transform()->localPosition;
}

void AnnouncementUI::ResetRow() {
  if (gridTra) gridTra->transform()->localPosition = gridStart;
}

void AnnouncementUI::Reflect(engine::Fields<AnnouncementUI>& f) {
  f.Ref("contentTxt", &AnnouncementUI::contentTxt)
      .Ref("starPoint", &AnnouncementUI::starPoint)
      .Ref("endPoint", &AnnouncementUI::endPoint)
      .Ref("gridTra", &AnnouncementUI::gridTra);
}
