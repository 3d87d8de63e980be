#pragma once
// One planet button of the level selection: its level's picture, a lock while the level is not
// open yet, the best star count once it is, and a spin while it is the newest open level.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "widgets/Delegate.h"

namespace engine {
template <class T>
class Fields;
}

class LevelItem : public engine::Behaviour {
 public:
  // What a chosen open level calls, with its level ID.
  using ClickEvent = Delegate<int>;
  // The newest level's planet turns this much every step.
  static constexpr float SpinStepSeconds = 0.1f;
  static constexpr float SpinStepDegrees = 10.0f;

  engine::Handle<engine::Image> iconImg;
  engine::Handle<engine::GameObject> lockOb;
  engine::Handle<engine::GameObject> starRoot;
  bool isLock = false;
  bool isNewLevel = false;
  // Stars 1, 2 and 3.
  std::vector<engine::Handle<engine::GameObject>> starList;
  ClickEvent clickEvent;
  // The level's ID in the level table, set in the template.
  int levelID = 0;
  // The level's name on the button ("第3关").
  engine::Handle<engine::Text> levelTxt;

  // Keeps the callback and shows the level's picture, lock and stars from the store.
  void InitInfo(ClickEvent click);
  // The button's handler.
  void OnClick();

  void Start() override;

  static void Reflect(engine::Fields<LevelItem>& f);

 private:
  void SetLockStatus();
  void SetStarStatus();
  void SpinNewLevel();
};
