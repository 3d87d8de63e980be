/*
 * Plays a sound when the button on the same object is clicked. Reflect loads the clip from the
 * template, Start adds the listener, and Play chooses between that clip and the common click.
 */
#include "frame/UIPlaySound.h"

#include <string>

#include "base/DDD.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "frame/MyLoad.h"
#include "frame/SoundTool.h"

ENGINE_REGISTER(UIPlaySound);

void UIPlaySound::Reflect(engine::Fields<UIPlaySound>& f) {
  f.Custom("ac", &UIPlaySound::ac,
           [](UIPlaySound& s, const nlohmann::json& v, const engine::FieldContext& ctx) {
             if (v.is_null()) {
               s.ac = nullptr;
               return;
             }
             if (!v.is_string())
               return ctx.Error("expected an audio asset path such as \"Music/click\"");
             // A path that loads nothing is reported and leaves ac empty, so Play falls back to
             // the common click.
             s.ac = MyLoad::LoadAClip(v.get<std::string>());
             if (!s.ac) ctx.Error("no audio clip at '" + v.get<std::string>() + "'");
           });
}

void UIPlaySound::Start() {
  auto* button = GetComponent<engine::Button>();
  if (!button) {
    DDD::DEvent("kv UIPlaySound on " + gameObject()->Path() +
                ": no button on the object, so no click sound");
    return;
  }
  // The listener holds a handle and tests it at each click, so a click that comes after this
  // behaviour is destroyed does nothing.
  button->onClick.AddListener([self = SelfAs<UIPlaySound>()] {
    if (self) self->Play();
  });
}

void UIPlaySound::Play() {
  if (ac) {
    SoundTool::PlayOneShot(ac, 1.0f);
  } else {
    SoundTool::PlayClick();
  }
}
