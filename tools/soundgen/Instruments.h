#pragma once
// The voices every sound is made of: tuned notes (additive and FM), drums from noise, and noise
// sweeps. Each call renders one note as mono samples, its release tail included, ending on zero
// so that it can be mixed anywhere without a click.
#include <span>
#include <vector>

#include "Rng.h"

namespace soundgen {

class Instruments {
 public:
  // One sine component of an additive note: frequency as a ratio of the note's, its level, and
  // the seconds it takes to fall to 1/e (0 keeps it steady).
  struct Partial {
    double ratio;
    double amp;
    double decay;
  };

  explicit Instruments(int sampleRate) : rate(sampleRate) {}
  static double Frequency(double midiNote);

  // Additive note: `gate` seconds held, then `release` seconds to silence.
  std::vector<double> Additive(double freq, std::span<const Partial> partials, double attack,
                               double gate, double release) const;

  // Kalimba/harp-like pluck; `brightness` about 0.5 (dull) .. 2 (bright).
  std::vector<double> Pluck(double freq, double gate, double brightness) const;
  // Marimba-like mallet.
  std::vector<double> Mallet(double freq, double gate) const;
  // Struck chime with inharmonic overtones.
  std::vector<double> Bell(double freq, double gate) const;
  // Soft square lead with delayed vibrato.
  std::vector<double> Lead(double freq, double gate, double brightness) const;
  // Horn/brass: a saw whose brightness swells at the attack.
  std::vector<double> Brass(double freq, double gate, double brightness) const;
  // FM bass; `drive` 0 (round) .. 1.5 (growling).
  std::vector<double> Bass(double freq, double gate, double drive) const;
  // Slow, detuned string pad.
  std::vector<double> Pad(double freq, double gate) const;

  std::vector<double> Kick(double punch) const;
  std::vector<double> Snare(Rng& rng, double tone) const;
  std::vector<double> HiHat(Rng& rng, double decay) const;
  std::vector<double> Tom(double freq) const;
  std::vector<double> Crash(Rng& rng) const;
  // Band-passed noise whose centre glides from `fromHz` to `toHz`; loudest at `peakAt` (0..1).
  std::vector<double> NoiseSweep(Rng& rng, double seconds, double fromHz, double toHz, double q,
                                 double peakAt) const;

  int Rate() const { return rate; }
  std::size_t FramesFor(double seconds) const;
  // Attack/decay/sustain envelope held for `gate` seconds, then released to zero in `release`.
  static double Adsr(double t, double attack, double decay, double sustain, double gate,
                     double release);
  // Brings the last few milliseconds smoothly to zero.
  void EndOnZero(std::vector<double>& samples) const;

 private:
  int rate;
};

}  // namespace soundgen
