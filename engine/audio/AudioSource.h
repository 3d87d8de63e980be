#pragma once
// A component that plays one clip: the game's music source and any object's own sound. Mute
// and volume may be changed while it plays; the change is heard from the next frame. With
// playOnAwake it starts whenever it is enabled, and it stops when disabled or destroyed.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRegistry.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  bool mute = false;
  bool loop = false;
  float volume = 1.0f;
  bool playOnAwake = true;

  // Plays the clip from its start, also when it is already playing. No clip: nothing plays; a
  // disabled source (or one on an inactive object) refuses with a warning.
  void Play();
  void Stop();
  bool isPlaying() const;
  // Plays a clip once over this source at volumeScale times its volume; silent while muted.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // Template fields: "clip" is an asset path such as "Music/BGM/BGM_Main".
  static void Reflect(Fields<AudioSource>& f);

 private:
  bool HasVoice() const;
  float EffectiveVolume() const;
  int voice_ = 0;
  int generation_ = 0;
  bool sentMute_ = false;
  float sentVolume_ = 1.0f;
};

}  // namespace engine
