/*
 * Puts AudioSource in the behaviour registry under the name templates use.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/BehaviourRegistry.h"

namespace engine {

void RegisterAudioTypes() {
  BehaviourRegistry::Register<AudioSource>("AudioSource");
}

}  // namespace engine
