#pragma once
// Sound through SDL_mixer. The device opens on the first play, trying the drivers in order ("" is
// SDL's own choice: $SDL_AUDIODRIVER or the platform's); without a sound card the dummy driver
// takes over. When nothing opens, one warning is logged and the game plays silent. A looping
// source with an .ogg clip streams as music (one stream at a time); every other sound is
// decoded once and mixed on a free channel.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SdlMixerAudio : public AudioBackend {
 public:
  explicit SdlMixerAudio(std::vector<std::string> drivers = {"", "dummy"});
  ~SdlMixerAudio() override;
  SdlMixerAudio(const SdlMixerAudio&) = delete;
  SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

  // Opens the device if that was not tried yet; false when the game plays silent.
  bool Open();
  // The SDL driver in use ("pulseaudio", "dummy", ...), empty while closed.
  std::string DriverName() const;

  void PlayOneShot(const AudioClip& clip, float volume) override;
  int StartVoice(const AudioClip& clip, bool loop, float volume, bool mute) override;
  void StopVoice(int voice) override;
  void SetVoiceVolume(int voice, float volume, bool mute) override;
  bool IsVoicePlaying(int voice) const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
