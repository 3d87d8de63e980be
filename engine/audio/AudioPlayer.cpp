/*
 * Clamps a one-shot's volume to 0..1 and passes it to the current backend, building that if
 * needed.
 */
#include "engine/audio/AudioPlayer.h"

#include <algorithm>

#include "engine/audio/Audio.h"

namespace engine {

void AudioPlayer::PlayOneShot(const AudioClip* clip, float volume) {
  if (!clip) return;
  volume = volume > 0 ? std::min(volume, 1.0f) : 0.0f;  // NaN too becomes silence
  Audio::Backend().PlayOneShot(*clip, volume);
}

}  // namespace engine
