#pragma once
// The audio of headless runs and tests: plays nothing, records the plays in a list and in the
// event journal ("sound" for one-shots, "music" for sources, "mute" when a playing source's mute
// changes). A source plays until it is stopped. The list keeps the latest plays only, so a run of
// days of game time stays the size of a run of minutes.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioPlay {
  std::string clip;  // the clip's name
  float volume = 1;
  bool oneShot = false;
  bool loop = false;
  bool mute = false;
};

class HeadlessAudio : public AudioBackend {
 public:
  void PlayOneShot(const AudioClip& clip, float volume) override;
  int StartVoice(const AudioClip& clip, bool loop, float volume, bool mute) override;
  void StopVoice(int voice) override;
  void SetVoiceVolume(int voice, float volume, bool mute) override;
  bool IsVoicePlaying(int voice) const override;

  // At least this many of the latest plays are kept, at most twice as many.
  static constexpr size_t MaxPlays = 1000;

  // The latest plays, oldest first.
  const std::vector<AudioPlay>& Plays() const { return plays_; }
  void ClearPlays() { plays_.clear(); }
  // Sources' voices started and not stopped yet.
  size_t PlayingCount() const { return voices_.size(); }

 private:
  void Remember(AudioPlay play);

  struct Voice {
    std::string clip;
    bool mute;
  };
  std::vector<AudioPlay> plays_;
  std::map<int, Voice> voices_;
  int nextVoice_ = 1;
};

}  // namespace engine
