/*
 * Ties a component's clip to a numbered voice in the current backend. Play ends the old voice,
 * starts a new one and keeps the backend generation beside it; Update then sends volume and mute
 * only when they differ from the last values sent. Disabling and destroying both end in Stop,
 * which does nothing more once the voice is gone.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

namespace engine {

float AudioSource::EffectiveVolume() const {
  return volume > 0 ? std::min(volume, 1.0f) : 0.0f;
}

bool AudioSource::HasVoice() const {
  // A new backend numbers its voices from 1 again, so an old number could name another source's
  // voice; the generation tells them apart.
  return voice_ != 0 && generation_ == Audio::Generation();
}

void AudioSource::Play() {
  Stop();
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    // Nothing would stop it again: a source is stopped when it is disabled or destroyed.
    Log::Warning("audio: cannot play " + clip->assetPath + " on a disabled audio source" +
                 (gameObject() ? " at " + gameObject()->Path() : std::string()));
    return;
  }
  sentMute_ = mute;
  sentVolume_ = EffectiveVolume();
  voice_ = Audio::Backend().StartVoice(*clip, loop, sentVolume_, sentMute_);
  generation_ = Audio::Generation();
}

void AudioSource::Stop() {
  // Without this check, a source destroyed after Audio::Shutdown would make Backend() build a new
  // backend.
  if (HasVoice()) Audio::Backend().StopVoice(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  return HasVoice() && Audio::Backend().IsVoicePlaying(voice_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  // The source's volume is clamped before scaling and the product again in AudioPlayer: volume 0.5
  // with scale 3 gives 1.5, played at 1.
  AudioPlayer::PlayOneShot(oneShot, mute ? 0.0f : EffectiveVolume() * volumeScale);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Stop();
}

void AudioSource::Update() {
  if (!HasVoice()) return;
  float v = EffectiveVolume();
  if (mute == sentMute_ && v == sentVolume_) return;
  sentMute_ = mute;
  sentVolume_ = v;
  Audio::Backend().SetVoiceVolume(voice_, v, mute);
}

void AudioSource::Reflect(Fields<AudioSource>& f) {
  f.Custom("clip", &AudioSource::clip,
           [](AudioSource& s, const nlohmann::json& v, const FieldContext& ctx) {
             if (v.is_null()) {
               s.clip = nullptr;
               return;
             }
             if (!v.is_string())
               return ctx.Error("expected an audio asset path such as \"Music/click\"");
             s.clip = AudioClip::Load(v.get<std::string>());
             if (!s.clip) ctx.Error("no audio clip at '" + v.get<std::string>() + "'");
           })
      .Bool("mute", &AudioSource::mute)
      .Bool("loop", &AudioSource::loop)
      .Float("volume", &AudioSource::volume)
      .Bool("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace engine
