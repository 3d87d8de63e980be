#pragma once
// What plays sound: SDL_mixer (SdlMixerAudio) with a window, the recording HeadlessAudio in
// headless runs and tests. A voice is one source's playing clip, named by a number (0: none).
namespace engine {

class AudioClip;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Plays a clip once at volume 0..1 over whatever else plays.
  virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
  // Starts a source's clip from its beginning; 0 when nothing could be played.
  virtual int StartVoice(const AudioClip& clip, bool loop, float volume, bool mute) = 0;
  virtual void StopVoice(int voice) = 0;
  virtual void SetVoiceVolume(int voice, float volume, bool mute) = 0;
  virtual bool IsVoicePlaying(int voice) const = 0;
  // Once a frame, on the main thread: work the backend finishes between frames.
  virtual void Update() {}
  // While held, a device that is not open yet waits: sources started meanwhile wait with it.
  virtual void HoldOpening(bool /*hold*/) {}
};

}  // namespace engine
