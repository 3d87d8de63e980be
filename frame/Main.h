#pragma once
// The bootstrap of the main scene: it fixes the display language before anything reads a text
// or a table, applies the stored sound setting, starts the version check, offers to quit on the
// back or escape key, and draws the test build's watermark. It holds the UI camera that every
// drag handler turns pointer positions into canvas points with.
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"

namespace engine {
template <class T>
class Fields;
}

class Main : public engine::Behaviour {
 public:
  // Set on the first frame and kept for the whole run.
  static inline engine::Handle<Main> instance;

  // The state of the mute button; it starts off whatever the stored setting is.
  bool isJingYin = false;
  engine::Handle<engine::Camera> UICamera;
  // The sources the sound setting mutes.
  std::vector<engine::Handle<engine::AudioSource>> allAudio;

  // Where a pointer at a screen point is on the plane of a UI rectangle, through the UI camera
  // of the running scene; false when it cannot be converted. Every drag handler follows the
  // pointer with it.
  static bool PointerWorldPoint(const engine::RectTransform* rect, engine::Vector2 screenPoint,
                                engine::Vector3& world);

  // Mutes or unmutes every listed source; it stores nothing.
  void SetMuteStatus(bool isMute);
  // A scene button's handler: flips the mute state for this run only.
  void OnBtnMute();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnGUI() override;
  void OnDestroy() override;

  // The notice that this run's progress is not being saved (the store cannot be written).
  static constexpr std::string_view ProgressNotSavedKey = "L00382";
  static constexpr float ProgressNotSavedSeconds = 3;
  static void TellProgressNotSaved();
  // The notice that the saved records were damaged and set aside, and a new game began.
  static constexpr std::string_view RecordsDamagedKey = "L00383";

  static void Reflect(engine::Fields<Main>& f);

 private:
  // The remote version check, through the online services' hook.
  void StartVersionCheck();
  void CheckQuit();
  void DrawTestWatermark();
  // The watermark's text measured once (every window of a scene speaks one language).
  engine::Vector2 watermarkSize;
  bool watermarkMeasured = false;
};
