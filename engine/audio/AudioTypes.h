#pragma once
namespace engine {

// Makes the audio components known to templates ("AudioSource"); the behaviour registry calls
// it once.
void RegisterAudioTypes();

}  // namespace engine
