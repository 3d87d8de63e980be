#pragma once
// Shows a template's static label in the language of the run. It sits beside a text widget and,
// when it first runs, replaces the widget's text with the string table's text for GameLKey. A key
// that is empty or not in the table leaves "null" on the widget, so a bad key is seen at once.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRegistry.h"

class LocalizeText : public engine::Behaviour {
 public:
  std::string GameLKey;

  // On creation, so that a window's own code, which runs after its template is built, still has
  // the last word on the texts it sets.
  void Awake() override;

  static void Reflect(engine::Fields<LocalizeText>& f);
};
