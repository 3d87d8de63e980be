/*
 * Turns a music name into a clip and plays it on one audio source. The level route and the named
 * route both end in PlayOnSource, but the named one first compares clip names to avoid a restart.
 * MyLoad adds the folder in front of the name.
 */
#include "frame/MusicManager.h"

#include <string>

#include "base/DDD.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "frame/MyLoad.h"

ENGINE_REGISTER(MusicManager);

void MusicManager::Reflect(engine::Fields<MusicManager>& f) {
  f.Ref("bgmAS", &MusicManager::bgmAS).Bool("isMuteMap", &MusicManager::isMuteMap);
}

void MusicManager::Start() {
  instance = SelfAs<MusicManager>();
}

void MusicManager::PlayMainBGM() {
  PlayBGM("Main");
}

void MusicManager::PlayBGM(std::string_view bgmName) {
  const std::string clipName = "BGM_" + std::string(bgmName);
  // "Main" becomes "BGM_Main", matched against the clip's own name without a folder. An unset
  // source or clip falls through to PlayOnSource.
  if (bgmAS && bgmAS->clip && bgmAS->clip->name == clipName) return;
  PlayOnSource(clipName);
}

void MusicManager::PlayLevelBGM(std::string_view bgmName) {
  PlayOnSource("Level/" + std::string(bgmName));
}

void MusicManager::PlayOnSource(std::string_view musicName) {
  engine::AudioSource* source = bgmAS.get();
  if (!source) {
    DDD::DEvent("kv MusicManager on " + gameObject()->Path() +
                ": no music source (bgmAS) to play " + engine::Log::Quote(musicName));
    return;
  }
  // A missing clip (reported by the load) leaves the source without music, as asked.
  source->clip = MyLoad::LoadBGMAClip(musicName);
  source->Play();
}
