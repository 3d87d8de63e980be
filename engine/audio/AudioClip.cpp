#include "engine/audio/AudioClip.h"

#include <map>

#include "engine/assets/Resources.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
// Misses are kept too (as none): effects are loaded by name on every play, and a missing one
// should be reported once, not on every gold beat.
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
  return cache;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view assetPath) {
  auto& cache = Cache();
  if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
  std::shared_ptr<AudioClip> clip;
  if (auto file = Resources::Find(assetPath, {".ogg", ".wav"})) {
    clip = std::make_shared<AudioClip>();
    clip->assetPath = std::string(assetPath);
    clip->file = *file;
    clip->name = file->stem().string();
  } else {
    Log::Warning("audio clip not found: " + Log::Quote(assetPath) +
                 " (no .ogg or .wav under Resources)");
  }
  cache.emplace(std::string(assetPath), clip);
  return clip;
}

void AudioClip::ClearCache() {
  Cache().clear();
}

}  // namespace engine
