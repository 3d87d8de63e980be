#include "frame/SoundTool.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Runtime.h"
#include "frame/MusicManager.h"
#include "frame/MyLoad.h"
#include "widgets/EventListener.h"

namespace {
// A scripted restart is a program start: no window is open to silence the gold sounds.
const bool kResetsWithTheRun = engine::Runtime::AddResetHook([] { SoundTool::isMuteMain = false; });

// Every relayed click sounds like a button.
const bool kRelayClicks = (EventListener::clickSound = &SoundTool::PlayClick, true);

// The board's production and the purse's pulse.
bool IsMainGoldSound(std::string_view soundName) {
  return soundName == "gold_add" || soundName == "native_gold";
}
}  // namespace

void SoundTool::Play(std::string_view soundName) {
  if (isMuteMain && IsMainGoldSound(soundName)) return;
  Play(soundName, 1.0f);
}

void SoundTool::Play(std::string_view soundName, float volume) {
  PlayOneShot(MyLoad::LoadAClip("Music/" + std::string(soundName)), volume);
}

void SoundTool::PlayClick() {
  Play("click");
}

void SoundTool::PlayOneShot(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
  if (!clip) return;
  MusicManager* music = MusicManager::instance.get();
  engine::AudioSource* source = music ? music->bgmAS.get() : nullptr;
  if (source) {
    source->PlayOneShot(clip, volume);
  } else {
    engine::AudioPlayer::PlayOneShot(clip, volume);
  }
}
