#pragma once
// Sound through SDL_mixer. The first play opens the device on a worker thread, so a slow sound
// system never holds up the first frame: sources started meanwhile begin once it is open (the
// music a little after the menu shows), one-shots asked for meanwhile are skipped. A window
// holds the opening until its first frame is shown (HoldOpening): the opener loads the mixer
// and its codecs, and would otherwise run beside the start and slow it. The drivers are tried
// in order ("" is SDL's own choice: $SDL_AUDIODRIVER or the platform's); a machine with no
// sound device at all plays silent at once, without asking any driver. When nothing opens, one
// warning is logged and the game plays silent. A looping source with an .ogg clip streams as
// music (one stream at a time); every other sound is decoded once and mixed on a free channel.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SdlMixerAudio : public AudioBackend {
 public:
  explicit SdlMixerAudio(std::vector<std::string> drivers = DefaultDrivers());
  ~SdlMixerAudio() override;
  SdlMixerAudio(const SdlMixerAudio&) = delete;
  SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

  // SDL's choice when $SDL_AUDIODRIVER names a driver or the machine has a sound device (a
  // sound server's socket, an ALSA playback device); none otherwise.
  static std::vector<std::string> DefaultDrivers();

  // Opens the device now if that was not tried yet, waiting for an opening under way; false when
  // the game plays silent.
  bool Open();
  // True once the device is open; starts opening it in the background when that was not tried.
  bool Ready();
  // While the device opens: sources started and waiting for it.
  size_t WaitingVoices() const;
  // The SDL driver in use ("pulseaudio", "dummy", ...), empty while closed.
  std::string DriverName() const;

  void PlayOneShot(const AudioClip& clip, float volume) override;
  int StartVoice(const AudioClip& clip, bool loop, float volume, bool mute) override;
  void StopVoice(int voice) override;
  void SetVoiceVolume(int voice, float volume, bool mute) override;
  bool IsVoicePlaying(int voice) const override;
  void Update() override;
  void HoldOpening(bool hold) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
