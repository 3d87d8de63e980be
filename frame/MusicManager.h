#pragma once
// The one stream of background music. Screens switch it by name when they open and close; the
// music source keeps playing its clip until another one is put on it.
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Handle.h"

class MusicManager : public engine::Behaviour {
 public:
  // Set on its first frame.
  static inline engine::Handle<MusicManager> instance;

  // The music source, with its starting clip, assigned in the scene.
  engine::Handle<engine::AudioSource> bgmAS;
  bool isMuteMap = false;  // not read

  // The main screen's music, "BGM_Main".
  void PlayMainBGM();
  // "Music/BGM/BGM_" + bgmName from its start; when that clip is already on the source, the
  // music carries on without restarting.
  void PlayBGM(std::string_view bgmName);
  // A level's music, "Music/BGM/Level/" + bgmName, from its start even when it already plays.
  void PlayLevelBGM(std::string_view bgmName);

  void Start() override;

  // Template fields: "bgmAS" (the path of the object with the music's AudioSource), "isMuteMap".
  static void Reflect(engine::Fields<MusicManager>& f);

 private:
  // Puts the music "Music/BGM/" + musicName on the music source and plays it from the start.
  void PlayOnSource(std::string_view musicName);
};
