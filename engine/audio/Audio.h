#pragma once
// Which backend plays the game's sound: the recording headless one (the default, for headless
// runs and tests) or SDL_mixer (the window build). The driver chooses once at start.
#include "engine/audio/AudioBackend.h"

namespace engine {

class HeadlessAudio;

class Audio {
 public:
  // Switches backend; the one before is closed and every playing source stops.
  static void UseHeadless(bool headless);
  static bool IsHeadless();
  static AudioBackend& Backend();
  // The recording backend while it is in use, else null.
  static HeadlessAudio* Headless();
  // Counts backend switches, so a source can tell a voice of an old backend from a live one.
  static int Generation();
  // Once a frame: lets the backend finish what it does between frames (a device that opened).
  static void Update();
  // Closes the sound device (end of the program, before SDL shuts down).
  static void Shutdown();
  // While held, the first sound does not open the device yet; sources started meanwhile begin
  // once it is released and the device is open. The window holds it until its first frame is
  // on the screen: opening a device (loading the mixer and its codecs, a sound server's answer)
  // would otherwise run beside the start and slow it. Kept across a change of backend.
  static void HoldOpening(bool hold);
};

}  // namespace engine
