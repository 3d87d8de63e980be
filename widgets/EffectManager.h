#pragma once
// Holds the scene-wide cloud effect (yunKaiWuShan, the clouds parting) for whoever needs it.
#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class EffectManager : public engine::Behaviour {
 public:
  using FinishEvent = engine::Event<>;

  static inline engine::Handle<EffectManager> instance;  // set when it is created
  engine::Handle<engine::GameObject> yunKaiWuShan;

  void Awake() override { instance = SelfAs<EffectManager>(); }

  static void Reflect(engine::Fields<EffectManager>& f) {
    f.Ref("yunKaiWuShan", &EffectManager::yunKaiWuShan);
  }
};
