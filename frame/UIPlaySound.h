#pragma once
// Gives a button of a window template its click sound: its own clip, or the common click.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRegistry.h"

class UIPlaySound : public engine::Behaviour {
 public:
  std::shared_ptr<engine::AudioClip> ac;  // none: the common click

  // Hooks Play to the click of the button on this object.
  void Start() override;
  void Play();

  // Template field: "ac", an audio asset path such as "Music/reward", or null.
  static void Reflect(engine::Fields<UIPlaySound>& f);
};
