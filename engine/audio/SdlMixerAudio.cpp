#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
constexpr int kChannels = 32;

int MixVolume(float volume, bool mute) {
  if (mute || !(volume > 0)) return 0;
  return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

struct SdlMixerAudio::Impl {
  std::vector<std::string> drivers;
  bool tried = false;
  bool open = false;
  std::map<std::string, Mix_Chunk*> chunks;
  std::map<std::string, Mix_Music*> music;
  std::set<std::string> undecodable;  // reported once each
  struct Voice {
    bool isMusic;
    int channel;
  };
  std::map<int, Voice> voices;
  std::vector<int> channelOwner = std::vector<int>(kChannels, 0);  // voice on each channel
  int musicVoice = 0;
  int nextVoice = 1;

  bool TryDriver(const std::string& driver, std::string& why) {
    if (!driver.empty()) {
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    }
    bool ok = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
    } else if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      why = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
      ok = true;
    }
    if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return ok;
  }

  bool Open() {
    if (tried) return open;
    tried = true;
    std::string failures;
    for (const std::string& driver : drivers) {
      std::string why;
      if (TryDriver(driver, why)) {
        open = true;
        break;
      }
      if (!failures.empty()) failures += "; ";
      failures += (driver.empty() ? std::string("default") : driver) + ": " + why;
    }
    if (!open) {
      Log::Warning("audio: no sound device could be opened (" + failures +
                   "); the game plays without sound");
      return false;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    const char* name = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("audio: playing through ") + (name ? name : "an unnamed driver"));
    return true;
  }

  void Close() {
    if (!open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [file, c] : chunks) Mix_FreeChunk(c);
    for (auto& [file, m] : music) Mix_FreeMusic(m);
    chunks.clear();
    music.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open = false;
  }

  void ReportUndecodable(const AudioClip& clip, const char* why) {
    if (undecodable.insert(clip.file.string()).second) {
      Log::Warning("audio: cannot decode " + Log::Quote(clip.file.string()) + " (" +
                   clip.assetPath + "): " + why);
    }
  }

  Mix_Chunk* Chunk(const AudioClip& clip) {
    const std::string key = clip.file.string();
    if (auto it = chunks.find(key); it != chunks.end()) return it->second;
    if (undecodable.contains(key)) return nullptr;
    Mix_Chunk* c = Mix_LoadWAV(key.c_str());
    if (!c) {
      ReportUndecodable(clip, Mix_GetError());
      return nullptr;
    }
    chunks.emplace(key, c);
    return c;
  }

  Mix_Music* Music(const AudioClip& clip) {
    const std::string key = clip.file.string();
    if (auto it = music.find(key); it != music.end()) return it->second;
    if (undecodable.contains(key)) return nullptr;
    Mix_Music* m = Mix_LoadMUS(key.c_str());
    if (!m) {
      ReportUndecodable(clip, Mix_GetError());
      return nullptr;
    }
    music.emplace(key, m);
    return m;
  }

  // A free channel for a new sound, claimed for owner (0: a one-shot); -1 when all are busy.
  int ClaimChannel(int owner) {
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= kChannels) return -1;
    channelOwner[channel] = owner;
    return channel;
  }
};

SdlMixerAudio::SdlMixerAudio(std::vector<std::string> drivers) : impl_(std::make_unique<Impl>()) {
  impl_->drivers = std::move(drivers);
}

SdlMixerAudio::~SdlMixerAudio() {
  // The front end may already have shut SDL down at exit; then there is nothing left to close.
  if (impl_->open && SDL_WasInit(SDL_INIT_AUDIO)) impl_->Close();
}

bool SdlMixerAudio::Open() {
  return impl_->Open();
}

std::string SdlMixerAudio::DriverName() const {
  const char* name = impl_->open ? SDL_GetCurrentAudioDriver() : nullptr;
  return name ? name : "";
}

void SdlMixerAudio::PlayOneShot(const AudioClip& clip, float volume) {
  if (!impl_->Open()) return;
  Mix_Chunk* chunk = impl_->Chunk(clip);
  if (!chunk) return;
  int channel = impl_->ClaimChannel(0);
  if (channel < 0) return;  // every channel busy: this effect is dropped
  Mix_Volume(channel, MixVolume(volume, false));
  Mix_PlayChannel(channel, chunk, 0);
}

int SdlMixerAudio::StartVoice(const AudioClip& clip, bool loop, float volume, bool mute) {
  if (!impl_->Open()) return 0;
  const int id = impl_->nextVoice++;
  if (loop && clip.isOgg()) {
    Mix_Music* m = impl_->Music(clip);
    if (!m) return 0;
    Mix_VolumeMusic(MixVolume(volume, mute));
    if (Mix_PlayMusic(m, -1) != 0) return 0;
    impl_->musicVoice = id;  // a new stream replaces the one before
    impl_->voices[id] = {true, -1};
    return id;
  }
  Mix_Chunk* chunk = impl_->Chunk(clip);
  if (!chunk) return 0;
  int channel = impl_->ClaimChannel(id);
  if (channel < 0) return 0;
  Mix_Volume(channel, MixVolume(volume, mute));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    impl_->channelOwner[channel] = 0;
    return 0;
  }
  impl_->voices[id] = {false, channel};
  return id;
}

void SdlMixerAudio::StopVoice(int voice) {
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end()) return;
  if (impl_->open) {
    if (it->second.isMusic) {
      if (impl_->musicVoice == voice) {
        Mix_HaltMusic();
        impl_->musicVoice = 0;
      }
    } else if (impl_->channelOwner[it->second.channel] == voice) {
      Mix_HaltChannel(it->second.channel);
      impl_->channelOwner[it->second.channel] = 0;
    }
  }
  impl_->voices.erase(it);
}

void SdlMixerAudio::SetVoiceVolume(int voice, float volume, bool mute) {
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end() || !impl_->open) return;
  if (it->second.isMusic) {
    if (impl_->musicVoice == voice) Mix_VolumeMusic(MixVolume(volume, mute));
  } else if (impl_->channelOwner[it->second.channel] == voice) {
    Mix_Volume(it->second.channel, MixVolume(volume, mute));
  }
}

bool SdlMixerAudio::IsVoicePlaying(int voice) const {
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end() || !impl_->open) return false;
  if (it->second.isMusic) return impl_->musicVoice == voice && Mix_PlayingMusic() != 0;
  return impl_->channelOwner[it->second.channel] == voice && Mix_Playing(it->second.channel) != 0;
}

}  // namespace engine
