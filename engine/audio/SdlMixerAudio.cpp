#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Log.h"
#include "engine/platform/SharedLibrary.h"

namespace engine {

namespace {
constexpr int kChannels = 32;

// SDL_mixer and the codec and synth libraries it pulls in (some twenty) are loaded by the thread
// that opens the device, not before the game starts: they are no use until sound plays.
#define TANKMERGE_MIXER_FUNCTIONS(X) \
  X(AllocateChannels);               \
  X(CloseAudio);                     \
  X(FreeChunk);                      \
  X(FreeMusic);                      \
  X(GroupAvailable);                 \
  X(HaltChannel);                    \
  X(HaltMusic);                      \
  X(Init);                           \
  X(LoadMUS);                        \
  X(LoadWAV);                        \
  X(OpenAudio);                      \
  X(PlayChannel);                    \
  X(PlayMusic);                      \
  X(Playing);                        \
  X(PlayingMusic);                   \
  X(Quit);                           \
  X(Volume);                         \
  X(VolumeMusic);

struct MixerLibrary {
#define TANKMERGE_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr
  TANKMERGE_MIXER_FUNCTIONS(TANKMERGE_MIXER_POINTER)
#undef TANKMERGE_MIXER_POINTER
  bool loaded = false;

  // Loads the library once; false with the reason when it is not there.
  bool Load(std::string& why) {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    if (loaded) return true;
#ifdef __EMSCRIPTEN__
      // The page links SDL_mixer in: there is nothing to load.
#define TANKMERGE_MIXER_LINKED(name) name = &::Mix_##name;
    TANKMERGE_MIXER_FUNCTIONS(TANKMERGE_MIXER_LINKED)
#undef TANKMERGE_MIXER_LINKED
    (void)why;
    loaded = true;
    return true;
#endif
    SharedLibrary library;
    std::string error;
    if (!library.Open({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}, error)) {
      why = "SDL_mixer cannot be loaded: " + error;
      return false;
    }
#define TANKMERGE_MIXER_LOOKUP(name) \
  if (!library.Bind(name, "Mix_" #name, why)) return false;
    TANKMERGE_MIXER_FUNCTIONS(TANKMERGE_MIXER_LOOKUP)
#undef TANKMERGE_MIXER_LOOKUP
    loaded = true;  // kept for the whole run: unloading codecs at exit only costs time
    return true;
  }
};

MixerLibrary& Mixer() {
  static MixerLibrary library;
  return library;
}

int MixVolume(float volume, bool mute) {
  if (mute || !(volume > 0)) return 0;
  return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

struct SdlMixerAudio::Impl {
  enum class State { Closed, Opening, Open, Silent };
  std::vector<std::string> drivers;
  State state = State::Closed;
  // The worker that opens the device; it touches only SDL and these two until `done` is set.
  std::thread opener;
  std::atomic<bool> done{false};
  bool held = false;     // the opening waits for HoldOpening(false)
  std::string failures;  // why each driver failed, written by whoever opens
  bool opened = false;

  std::map<std::string, Mix_Chunk*> chunks;
  std::map<std::string, Mix_Music*> music;
  std::set<std::string> undecodable;  // reported once each
  struct Voice {
    bool isMusic;
    int channel;
  };
  std::map<int, Voice> voices;
  // Sources started while the device opens, begun in order once it is open.
  struct Waiting {
    AudioClip clip;
    bool loop;
    float volume;
    bool mute;
  };
  std::map<int, Waiting> waiting;
  std::vector<int> channelOwner = std::vector<int>(kChannels, 0);  // voice on each channel
  int musicVoice = 0;
  int nextVoice = 1;

  bool open() const { return state == State::Open; }

  static void UseDriverHint(const std::string& driver) {
    if (!driver.empty())
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
  }

  // Tries the drivers in turn with the audio subsystem started once: a later driver replaces
  // the earlier one in place rather than through a full stop and start of the subsystem.
  void OpenDevice() {
    std::string problem;
    if (!Mixer().Load(problem)) {
      failures = problem;
      return;
    }
    bool subsystem = false;
    for (const std::string& driver : drivers) {
      std::string why;
      bool ok = false;
      if (!subsystem) {
        UseDriverHint(driver);
        subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!subsystem) why = SDL_GetError();
      } else if (SDL_AudioInit(driver.empty() ? nullptr : driver.c_str()) != 0) {
        why = SDL_GetError();
      }
      if (why.empty()) {
        if (Mixer().OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
          ok = true;
        } else {
          why = SDL_GetError();
        }
      }
      if (ok) {
        opened = true;
        return;
      }
      if (!failures.empty()) failures += "; ";
      failures += (driver.empty() ? std::string("default") : driver) + ": " + why;
    }
    if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void BeginOpening() {
    if (state != State::Closed) return;
    if (drivers.empty()) {
      state = State::Silent;
      Log::Info("audio: no sound device on this machine; the game plays without sound");
      return;
    }
    state = State::Opening;
    if (!held) StartOpener();
  }

  // Opening, neither begun nor done: held when it was asked for.
  bool OpeningWaits() const { return state == State::Opening && !opener.joinable() && !done; }

  void StartOpener() {
#ifdef __EMSCRIPTEN__
    // The page has one thread, and the browser's audio context belongs to it: opened in place.
    OpenDevice();
    done = true;
    return;
#endif
    opener = std::thread([this] {
      OpenDevice();
      // SDL keeps per-thread error text for threads it did not start; free it before this one
      // ends, or it outlives the thread.
      SDL_TLSCleanup();
      done = true;
    });
  }

  // On the main thread, once the device is open or has failed: the mixer set up, the waiting
  // sources started.
  void FinishOpening() {
    if (opener.joinable()) opener.join();
    if (!opened) {
      state = State::Silent;
      waiting.clear();
      Log::Warning("audio: no sound device could be opened (" + failures +
                   "); the game plays without sound");
      return;
    }
    state = State::Open;
    Mixer().Init(MIX_INIT_OGG);
    Mixer().AllocateChannels(kChannels);
    const char* name = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("audio: playing through ") + (name ? name : "an unnamed driver"));
    auto started = std::move(waiting);
    waiting.clear();
    for (auto& [id, w] : started) Start(id, w.clip, w.loop, w.volume, w.mute);
  }

  bool Ready() {
    if (state == State::Closed) BeginOpening();
    if (state == State::Opening && done) FinishOpening();
    return open();
  }

  bool OpenNow() {
    if (state == State::Closed) {
      if (drivers.empty()) {
        BeginOpening();
        return false;
      }
      state = State::Opening;
      OpenDevice();
      done = true;
    }
    if (OpeningWaits()) {
      OpenDevice();
      done = true;
    }
    if (state == State::Opening) FinishOpening();
    return open();
  }

  bool Start(int id, const AudioClip& clip, bool loop, float volume, bool mute) {
    if (loop && clip.isOgg()) {
      Mix_Music* m = Music(clip);
      if (!m) return false;
      Mixer().VolumeMusic(MixVolume(volume, mute));
      if (Mixer().PlayMusic(m, -1) != 0) return false;
      musicVoice = id;  // a new stream replaces the one before
      voices[id] = {true, -1};
      return true;
    }
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return false;
    int channel = ClaimChannel(id);
    if (channel < 0) return false;
    Mixer().Volume(channel, MixVolume(volume, mute));
    if (Mixer().PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
      channelOwner[channel] = 0;
      return false;
    }
    voices[id] = {false, channel};
    return true;
  }

  void Close() {
    if (opener.joinable()) opener.join();
    if (state == State::Opening) {
      waiting.clear();
      state = opened ? State::Open : State::Silent;
    }
    if (!open()) return;
    Mixer().HaltChannel(-1);
    Mixer().HaltMusic();
    for (auto& [file, c] : chunks) Mixer().FreeChunk(c);
    for (auto& [file, m] : music) Mixer().FreeMusic(m);
    chunks.clear();
    music.clear();
    Mixer().CloseAudio();
    Mixer().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state = State::Silent;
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
    Mix_Chunk* c = Mixer().LoadWAV(key.c_str());
    if (!c) {
      ReportUndecodable(clip, SDL_GetError());
      return nullptr;
    }
    chunks.emplace(key, c);
    return c;
  }

  Mix_Music* Music(const AudioClip& clip) {
    const std::string key = clip.file.string();
    if (auto it = music.find(key); it != music.end()) return it->second;
    if (undecodable.contains(key)) return nullptr;
    Mix_Music* m = Mixer().LoadMUS(key.c_str());
    if (!m) {
      ReportUndecodable(clip, SDL_GetError());
      return nullptr;
    }
    music.emplace(key, m);
    return m;
  }

  // A free channel for a new sound, claimed for owner (0: a one-shot); -1 when all are busy.
  int ClaimChannel(int owner) {
    int channel = Mixer().GroupAvailable(-1);
    if (channel < 0 || channel >= kChannels) return -1;
    channelOwner[channel] = owner;
    return channel;
  }
};

SdlMixerAudio::SdlMixerAudio(std::vector<std::string> drivers) : impl_(std::make_unique<Impl>()) {
  impl_->drivers = std::move(drivers);
}

SdlMixerAudio::~SdlMixerAudio() {
  if (impl_->opener.joinable()) impl_->opener.join();
  // The front end may already have shut SDL down at exit; then there is nothing left to close.
  if (SDL_WasInit(SDL_INIT_AUDIO)) {
    impl_->Close();
  }
}

std::vector<std::string> SdlMixerAudio::DefaultDrivers() {
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  if (chosen && *chosen) return {""};
#if defined(__linux__) && !defined(__ANDROID__)
  namespace fs = std::filesystem;
  std::error_code ec;
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return {""};
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    for (const char* socket : {"pulse/native", "pipewire-0"}) {
      if (fs::exists(fs::path(runtime) / socket, ec)) return {""};
    }
  }
  // ALSA playback devices are /dev/snd/pcmC<card>D<device>p.
  for (const auto& entry : fs::directory_iterator("/dev/snd", ec)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("pcmC") && name.ends_with("p")) return {""};
  }
  return {};
#else
  return {""};
#endif
}

bool SdlMixerAudio::Open() {
  return impl_->OpenNow();
}

bool SdlMixerAudio::Ready() {
  return impl_->Ready();
}

size_t SdlMixerAudio::WaitingVoices() const {
  return impl_->waiting.size();
}

void SdlMixerAudio::Update() {
  if (impl_->state == Impl::State::Opening) impl_->Ready();
}

void SdlMixerAudio::HoldOpening(bool hold) {
  impl_->held = hold;
  if (!hold && impl_->OpeningWaits()) impl_->StartOpener();
}

std::string SdlMixerAudio::DriverName() const {
  const char* name = impl_->open() ? SDL_GetCurrentAudioDriver() : nullptr;
  return name ? name : "";
}

void SdlMixerAudio::PlayOneShot(const AudioClip& clip, float volume) {
  if (!impl_->Ready()) return;  // still opening: an effect this early is not worth waiting for
  Mix_Chunk* chunk = impl_->Chunk(clip);
  if (!chunk) return;
  int channel = impl_->ClaimChannel(0);
  if (channel < 0) return;  // every channel busy: this effect is dropped
  Mixer().Volume(channel, MixVolume(volume, false));
  Mixer().PlayChannel(channel, chunk, 0);
}

int SdlMixerAudio::StartVoice(const AudioClip& clip, bool loop, float volume, bool mute) {
  bool ready = impl_->Ready();
  if (!ready && impl_->state != Impl::State::Opening) return 0;
  const int id = impl_->nextVoice++;
  if (!ready) {
    impl_->waiting[id] = {clip, loop, volume, mute};
    return id;
  }
  return impl_->Start(id, clip, loop, volume, mute) ? id : 0;
}

void SdlMixerAudio::StopVoice(int voice) {
  impl_->waiting.erase(voice);
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end()) return;
  if (impl_->open()) {
    if (it->second.isMusic) {
      if (impl_->musicVoice == voice) {
        Mixer().HaltMusic();
        impl_->musicVoice = 0;
      }
    } else if (impl_->channelOwner[it->second.channel] == voice) {
      Mixer().HaltChannel(it->second.channel);
      impl_->channelOwner[it->second.channel] = 0;
    }
  }
  impl_->voices.erase(it);
}

void SdlMixerAudio::SetVoiceVolume(int voice, float volume, bool mute) {
  if (auto w = impl_->waiting.find(voice); w != impl_->waiting.end()) {
    w->second.volume = volume;
    w->second.mute = mute;
    return;
  }
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end() || !impl_->open()) return;
  if (it->second.isMusic) {
    if (impl_->musicVoice == voice) Mixer().VolumeMusic(MixVolume(volume, mute));
  } else if (impl_->channelOwner[it->second.channel] == voice) {
    Mixer().Volume(it->second.channel, MixVolume(volume, mute));
  }
}

bool SdlMixerAudio::IsVoicePlaying(int voice) const {
  if (impl_->waiting.contains(voice)) return true;  // it starts once the device is open
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end() || !impl_->open()) return false;
  if (it->second.isMusic) return impl_->musicVoice == voice && Mixer().PlayingMusic() != 0;
  return impl_->channelOwner[it->second.channel] == voice &&
         Mixer().Playing(it->second.channel) != 0;
}

}  // namespace engine
