/*
 * Shows one medal's state and turns presses on its icon into calls to the wall. Start attaches the
 * press and release listeners, while SetLockStatus is driven by MedalUI::Awake, which reads isLock
 * straight afterwards to count the owned medals.
 */
#include "progression/MedalItem.h"

#include "engine/core/BehaviourRegistry.h"
#include "frame/GameData.h"
#include "progression/MedalData.h"
#include "progression/MedalUI.h"
#include "widgets/EventListener.h"

ENGINE_REGISTER(MedalItem);

void MedalItem::SetLockStatus() {
  isLock = !GameData::GetMedalFinish(medalID);
  if (lockOb) lockOb->SetActive(isLock);
  // Only an owned medal changes colour and glow; a locked one keeps whatever look the icon and
  // effect already have.
  if (!isLock) {
    if (iconImg) iconImg->color = engine::Color{1, 1, 1, 1};
    if (effectOb) effectOb->SetActive(true);
  }
  if (nameTxt) nameTxt->text = MedalData::GetName(medalID);
}

void MedalItem::Start() {
  if (!iconImg) return;
  EventListener* relay = EventListener::Get(iconImg->gameObject());
  relay->playSound = false;
  engine::Handle<MedalItem> self = SelfAs<MedalItem>();
  relay->onDown += [self](engine::GameObject*) {
    if (self) self->OnDown();
  };
  relay->onUp += [self](engine::GameObject*) {
    if (self) self->OnUp();
  };
}

void MedalItem::OnDown() {
  // The wall clears its instance on closing, so a late press finds none and is ignored.
  if (MedalUI* wall = MedalUI::instance.get()) wall->ShowDesc(medalID);
}

void MedalItem::OnUp() {
  if (MedalUI* wall = MedalUI::instance.get()) wall->HideDesc();
}

void MedalItem::Reflect(engine::Fields<MedalItem>& f) {
  f.Ref("iconImg", &MedalItem::iconImg)
      .Ref("lockOb", &MedalItem::lockOb)
      .Ref("effectOb", &MedalItem::effectOb)
      .Ref("nameTxt", &MedalItem::nameTxt)
      .Int("medalID", &MedalItem::medalID);
}
