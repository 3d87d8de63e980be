/*
 * Stands in for a sound device by keeping books: each play goes to a bounded list and the journal,
 * and a started voice stays in a map until it is stopped.
 */
#include "engine/audio/HeadlessAudio.h"

#include <cstddef>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Journal.h"

namespace engine {

void HeadlessAudio::Remember(AudioPlay play) {
  // The older half goes at once, so keeping the list bounded costs no more per play than adding.
  if (plays_.size() >= 2 * MaxPlays) {
    // With MaxPlays 1000, the play that finds 2000 entries drops the oldest 1000 and leaves 1001.
    plays_.erase(plays_.begin(), plays_.end() - static_cast<std::ptrdiff_t>(MaxPlays));
  }
  plays_.push_back(std::move(play));
}

void HeadlessAudio::PlayOneShot(const AudioClip& clip, float volume) {
  Remember({clip.name, volume, true, false, false});
  Journal::Add("sound", {{"clip", clip.name}, {"volume", volume}});
}

int HeadlessAudio::StartVoice(const AudioClip& clip, bool loop, float volume, bool mute) {
  Remember({clip.name, volume, false, loop, mute});
  Journal::Add("music", {{"clip", clip.name}, {"loop", loop}, {"mute", mute}});
  // Ids count up from 1 and are not reused, so 0 stays free for "nothing played".
  int id = nextVoice_++;
  voices_[id] = {clip.name, mute};
  return id;
}

void HeadlessAudio::StopVoice(int voice) {
  voices_.erase(voice);
}

void HeadlessAudio::SetVoiceVolume(int voice, float, bool mute) {
  auto it = voices_.find(voice);
  // Volume is ignored; only a real mute flip is journaled.
  if (it == voices_.end() || it->second.mute == mute) return;
  it->second.mute = mute;
  Journal::Add("mute", {{"clip", it->second.clip}, {"mute", mute}});
}

bool HeadlessAudio::IsVoicePlaying(int voice) const {
  return voices_.contains(voice);
}

}  // namespace engine
