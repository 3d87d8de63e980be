/*
 * Owns the single audio backend, which is made on first demand, headless or SDL_mixer by the
 * current mode. UseHeadless and Shutdown drop it and raise the generation, so callers can notice
 * the change. The hold on opening is stored apart and passed to a new backend.
 */
#include "engine/audio/Audio.h"

#include <memory>

#include "engine/audio/HeadlessAudio.h"
#include "engine/audio/SdlMixerAudio.h"

namespace engine {

namespace {
struct AudioState {
  bool headless = true;
  bool held = false;
  int generation = 1;
  std::unique_ptr<AudioBackend> backend;
};
AudioState& State() {
  static AudioState state;
  return state;
}
}  // namespace

void Audio::UseHeadless(bool headless) {
  AudioState& s = State();
  // With no backend yet, the generation rises even if the mode stays the same.
  if (s.headless == headless && s.backend) return;
  s.backend.reset();
  s.headless = headless;
  ++s.generation;
}

bool Audio::IsHeadless() {
  return State().headless;
}

AudioBackend& Audio::Backend() {
  AudioState& s = State();
  if (!s.backend) {
    if (s.headless) {
      s.backend = std::make_unique<HeadlessAudio>();
    } else {
      s.backend = std::make_unique<SdlMixerAudio>();
    }
    if (s.held) s.backend->HoldOpening(true);
  }
  return *s.backend;
}

HeadlessAudio* Audio::Headless() {
  AudioState& s = State();
  // The cast holds because the mode changes only after the old backend is dropped.
  return s.headless ? static_cast<HeadlessAudio*>(&Backend()) : nullptr;
}

int Audio::Generation() {
  return State().generation;
}

void Audio::Update() {
  if (State().backend) State().backend->Update();
}

void Audio::HoldOpening(bool hold) {
  AudioState& s = State();
  s.held = hold;
  if (s.backend) s.backend->HoldOpening(hold);
}

void Audio::Shutdown() {
  AudioState& s = State();
  if (!s.backend) return;
  s.backend.reset();
  ++s.generation;
}

}  // namespace engine
