/*
 * Looks the label's text up once, on waking; a missing entry is logged together with the path of
 * the object that shows it.
 */
#include "localisation/ui/LocalizeText.h"

#include "base/DDD.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "localisation/GameL.h"

ENGINE_REGISTER(LocalizeText);

void LocalizeText::Reflect(engine::Fields<LocalizeText>& f) {
  f.String("GameLKey", &LocalizeText::GameLKey);
}

void LocalizeText::Awake() {
  engine::Text* label = GetComponent<engine::Text>();
  if (!label) return;
  // Written before the checks, so both early returns below leave it in place.
  label->text = "null";
  if (GameLKey.empty()) return;
  std::optional<std::string> text = GameL::Key(GameLKey, "");
  if (!text) {
    // GameL names the key; this says which widget of which window shows it.
    DDD::DD("kv LocalizeText: no text for", GameLKey, "on", gameObject()->Path());
    return;
  }
  label->text = *text;
}
