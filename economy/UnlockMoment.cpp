/*
 * Celebrates a rise of the highest tank level: it compares a level with the stored record, raises
 * the record, and builds a short effect from a template. OnTankReached decides and hands over to
 * Show, while RememberHeld raises the same record silently. Show keeps a handle to the object on
 * screen, fills in picture, level and title, then starts tweens that end by destroying the object.
 */
#include "economy/UnlockMoment.h"

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/platform/Journal.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/GameData.h"
#include "frame/MyLoad.h"
#include "frame/SoundTool.h"
#include "localisation/GameL.h"

namespace {
// The moment on screen, so a second unlock replaces it rather than stacking on it.
engine::Handle<engine::GameObject>& Showing() {
  static engine::Handle<engine::GameObject> showing;
  return showing;
}

// Goes down the tree depth first and keeps what casts to Graphic, so pictures and texts come out
// in one list. The pointers are borrowed from their objects.
void CollectGraphics(engine::GameObject& object, std::vector<engine::Graphic*>& into) {
  for (const auto& c : object.components()) {
    if (auto* g = dynamic_cast<engine::Graphic*>(c.get())) into.push_back(g);
  }
  for (const auto& child : object.children()) CollectGraphics(*child, into);
}
}  // namespace

bool UnlockMoment::OnTankReached(int tankID) {
  if (tankID <= GameData::GetTankUnlockedLevel()) return false;
  // Stored before the first-level check below, so a level 1 tank counts as held although it shows
  // nothing.
  GameData::SetTankUnlockedLevel(tankID);
  if (tankID <= 1) return false;
  Show(tankID);
  SoundTool::Play("reward");
  return true;
}

void UnlockMoment::RememberHeld(int tankID) {
  if (tankID > GameData::GetTankUnlockedLevel()) GameData::SetTankUnlockedLevel(tankID);
}

engine::GameObject* UnlockMoment::Show(int tankID) {
  if (Showing()) engine::Object::DestroyImmediate(Showing().get());
  engine::GameObject* moment = MyLoad::LoadEffect(TemplateName, LayerType::UIEffectRoot, false);
  if (!moment) return nullptr;
  Showing() = engine::Handle<engine::GameObject>(moment);
  const std::string& title = GameL::Text(TitleKey);
  // Each part is looked up on its own, so a template without one of them still shows the rest.
  if (engine::GameObject* tank = moment->Find("Panel/Tank")) {
    if (auto* picture = tank->GetComponent<engine::Image>()) {
      picture->sprite = MyLoad::LoadSprite("Tank/Tank" + std::to_string(tankID));
    }
  }
  if (engine::GameObject* level = moment->Find("Panel/Level/LevelTxt")) {
    if (auto* text = level->GetComponent<engine::Text>()) {
      text->text = std::to_string(tankID);
    }
  }
  if (engine::GameObject* banner = moment->Find("Panel/Banner/Title")) {
    if (auto* text = banner->GetComponent<engine::Text>()) text->text = title;
  }
  engine::Journal::Add("unlock", {{"level", tankID}, {"text", title}});

  // Pops in from small with a little overshoot; the rays turn slowly the whole time.
  if (engine::GameObject* panel = moment->Find("Panel")) {
    panel->transform()->localScale = {0.4f, 0.4f, 1};
    engine::Tween::Scale(engine::Handle<engine::Transform>(panel->transform()), 1.0f, PopSeconds)
        .SetEase(engine::Ease::OutBack);
  }
  if (engine::GameObject* rays = moment->Find("Panel/Rays")) {
    // The turn is as long as the whole moment, 0.3 + 1.5 + 0.4 = 2.2 seconds.
    engine::Tween::Rotate(engine::Handle<engine::Transform>(rays->transform()), {0, 0, -40},
                          PopSeconds + HoldSeconds + FadeSeconds)
        .SetEase(engine::Ease::Linear);
  }
  // Then every part fades together, and the moment is gone.
  std::vector<engine::Graphic*> graphics;
  CollectGraphics(*moment, graphics);
  for (size_t i = 0; i < graphics.size(); ++i) {
    // Each graphic gets its own fade, with the same delay of 1.8 seconds and the same length, so
    // they all end together.
    engine::Tween fade =
        engine::Tween::Fade(engine::Handle<engine::Graphic>(graphics[i]), 0, FadeSeconds)
            .SetDelay(PopSeconds + HoldSeconds)
            .SetEase(engine::Ease::InQuad);
    // One fade is enough to end the moment, so the first one carries the removal. It holds a
    // handle rather than a pointer, because a newer unlock may have destroyed this object already.
    if (i == 0) {
      fade.OnComplete([self = engine::Handle<engine::GameObject>(moment)] {
        if (self) engine::Object::Destroy(self.get());
      });
    }
  }
  return moment;
}
