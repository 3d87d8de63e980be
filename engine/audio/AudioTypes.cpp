/*
 * Registers AudioSource with the behaviour registry under the name that templates use.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/assets/BehaviourRegistry.h"
#include "engine/audio/AudioSource.h"

namespace engine {

void RegisterAudioTypes() {
  BehaviourRegistry::Register<AudioSource>("AudioSource");
}

}  // namespace engine
