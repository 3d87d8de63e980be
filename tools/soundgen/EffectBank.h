#pragma once
// The game's sound effects: each name the game plays ("click", "gold_add", "win", ...) and the
// recipe that makes its clip.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AudioBuffer.h"
#include "Instruments.h"
#include "Rng.h"

namespace soundgen {

class EffectBank {
 public:
  explicit EffectBank(int sampleRate) : ins(sampleRate) {}

  // Every effect name, in the order they are written.
  static const std::vector<std::string>& Names();
  // The finished mono clip (faded at both ends, levelled), or nothing for an unknown name.
  std::optional<AudioBuffer> Render(std::string_view name) const;

 private:
  AudioBuffer Click() const;
  AudioBuffer Drag() const;
  AudioBuffer NativeGold() const;
  AudioBuffer GoldAdd() const;
  AudioBuffer Reward() const;
  AudioBuffer Shots(int count) const;
  AudioBuffer MetalHit() const;
  AudioBuffer CountBeep() const;
  AudioBuffer StartBeep() const;
  AudioBuffer Win() const;
  AudioBuffer Fail() const;
  AudioBuffer Page() const;
  AudioBuffer GoToStar() const;
  AudioBuffer MedalReached() const;

  AudioBuffer Empty(double seconds) const;
  void Put(AudioBuffer& clip, const std::vector<double>& note, double atSeconds, double gain) const;
  // One cannon shot: a thump of falling pitch under a burst of darkening noise.
  std::vector<double> Shot(Rng& rng, double pitch) const;
  std::vector<double> Coin(double freq) const;
  // Scattered high pings on a pentatonic scale, the "sparkle" of rewards.
  void Sparkle(AudioBuffer& clip, Rng& rng, double from, double to, int count, double gain) const;

  Instruments ins;
};

}  // namespace soundgen
