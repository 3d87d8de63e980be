#pragma once
// One medal on the wall: its icon, the lock over it until the medal is owned and the glow behind
// it once it is. Holding the icon shows the medal's name and description.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
template <class T>
class Fields;
}

class MedalItem : public engine::Behaviour {
 public:
  // The icon; a press on it shows the description.
  engine::Handle<engine::Image> iconImg;
  engine::Handle<engine::GameObject> lockOb;
  engine::Handle<engine::GameObject> effectOb;
  // The medal's name under its icon, when the entry has a label for it.
  engine::Handle<engine::Text> nameTxt;
  int medalID = 0;
  bool isLock = true;

  // Reads from the records whether the medal is owned and shows the lock or the glow.
  void SetLockStatus();
  void OnDown();
  void OnUp();

  void Start() override;

  static void Reflect(engine::Fields<MedalItem>& f);
};
