/*
 * Shows and hides a window by switching its object's active state together with isShowing.
 */
#include "frame/UIBase.h"

#include "engine/core/GameObject.h"

void UIBase::ShowUI() {
  gameObject()->SetActive(true);
  isShowing = true;
}

void UIBase::HideUI() {
  gameObject()->SetActive(false);
  isShowing = false;
}

void UIBase::Close() {
  engine::Object::Destroy(gameObject());
}
