#pragma once
// Sound effects by name: "click" is the asset "Music/click". Effects play once over whatever
// else is playing, through the music source when there is one, so the sound switch that mutes
// the game's audio sources silences them too.
#include <memory>
#include <string_view>

namespace engine {
class AudioClip;
}

class SoundTool {
 public:
  // While set, the two gold sounds of the main screen ("gold_add", "native_gold") stay silent:
  // the windows over the main screen set it, so the board and the purse are not heard behind
  // them.
  static inline bool isMuteMain = false;

  // Plays "Music/" + soundName once at full volume, unless isMuteMain silences it.
  static void Play(std::string_view soundName);
  // Plays "Music/" + soundName once at volume (0..1), without the gold filter.
  static void Play(std::string_view soundName, float volume);
  static void PlayClick();

  // Plays a clip once at a volume, the way every effect is played; no clip plays nothing.
  static void PlayOneShot(const std::shared_ptr<engine::AudioClip>& clip, float volume = 1.0f);
};
