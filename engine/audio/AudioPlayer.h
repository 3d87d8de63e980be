#pragma once
// The one-shot player: plays a clip once at a volume over whatever else plays, and returns at
// once. The game's sound effects go through it.
#include <memory>

namespace engine {

class AudioClip;

class AudioPlayer {
 public:
  // volume 0..1 (clamped); no clip plays nothing.
  static void PlayOneShot(const AudioClip* clip, float volume = 1.0f);
  static void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume = 1.0f) {
    PlayOneShot(clip.get(), volume);
  }
};

}  // namespace engine
