#include "widgets/ButtonScale.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/BoxCollider2D.h"
#include "widgets/EventListener.h"

ENGINE_REGISTER(ButtonScale);

void ButtonScale::Reflect(engine::Fields<ButtonScale>& f) {
  f.Float("minScale", &ButtonScale::minScale)
      .Vec3("maxScale", &ButtonScale::maxScale)
      .Float("time", &ButtonScale::time);
}

void ButtonScale::Start() {
  if (!GetComponent<engine::BoxCollider2D>()) gameObject()->AddComponent<engine::BoxCollider2D>();
  EventListener* relay = EventListener::Get(gameObject());
  engine::Handle<ButtonScale> self = SelfAs<ButtonScale>();
  relay->onDown += [self](engine::GameObject*) {
    if (self) self->OnPressDown();
  };
  relay->onUp += [self](engine::GameObject*) {
    if (self) self->OnPressUp();
  };
  maxScale = transform()->localScale;
}

// A button hidden while held would otherwise come back shrunk: its release never reaches it.
void ButtonScale::OnDisable() {
  if (!held_ && !press_.IsActive()) return;
  held_ = false;
  press_.Kill();
  transform()->localScale = maxScale;
}

void ButtonScale::OnPressDown() {
  held_ = true;
  ScaleTo({minScale, minScale, minScale});
}

void ButtonScale::OnPressUp() {
  held_ = false;
  ScaleTo(maxScale);
}

// A new press or release takes over from the one still under way.
void ButtonScale::ScaleTo(engine::Vector3 scale) {
  press_.Kill();
  press_ = engine::Tween::Scale(transform(), scale, time);
}
