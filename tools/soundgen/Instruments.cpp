/*
 * Renders single notes and drum hits as sample vectors at one fixed rate. Tuned voices either hand
 * a table of sine partials to Additive or run their own oscillator loop under Adsr, while drums
 * and sweeps shape sines and filtered noise with plain decays. Every voice sizes its buffer
 * through FramesFor, tail included, and finishes with EndOnZero. The object holds nothing but the
 * rate, yet voices that take an Rng advance the caller's generator, so the order of those calls
 * changes the samples.
 */
#include "Instruments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Biquad.h"

namespace soundgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Raised-cosine ramp from 0 to 1, flat at both ends. The clamp lets callers pass a time ratio that
// runs far past 1, such as t / 0.001, and simply get 1.
double Smooth(double x) {
  return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0));
}

}  // namespace

// Equal temperament around A4: note 69 gives 440 Hz, 81 gives 880 and 60 about 261.6. Fractional
// notes work too.
double Instruments::Frequency(double midiNote) {
  return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

// Adding a half before the cast rounds to the nearest frame: 0.004 s at 44100 Hz is 176.4, so 176.
// Negative lengths become zero frames.
std::size_t Instruments::FramesFor(double seconds) const {
  return static_cast<std::size_t>(std::max(0.0, seconds) * rate + 0.5);
}

double Instruments::Adsr(double t, double attack, double decay, double sustain, double gate,
                         double release) {
  // Level while the note is held. `decay` is a time constant toward `sustain`, not a duration, so
  // with `sustain` at 1 it has no effect.
  const auto held = [&](double at) {
    if (at < attack) return Smooth(at / attack);
    return sustain + (1.0 - sustain) * std::exp(-(at - attack) / decay);
  };
  if (t < gate) return held(t);
  const double x = (t - gate) / release;
  if (x >= 1.0) return 0.0;
  // The release starts from the level reached at the gate, so a note shorter than its attack does
  // not jump. The square makes it fall fast at first: halfway through, a quarter of that level is
  // left.
  return held(gate) * (1.0 - x) * (1.0 - x);
}

void Instruments::EndOnZero(std::vector<double>& samples) const {
  // Buffers shorter than the ramp are faded over their whole length, which keeps the index below
  // from running under zero.
  const std::size_t ramp = std::min(samples.size(), FramesFor(0.004));
  for (std::size_t i = 0; i < ramp; ++i) {
    // Walks backwards from the last sample, where i is 0 and the factor is exactly 0.
    samples[samples.size() - 1 - i] *= Smooth(static_cast<double>(i) / ramp);
  }
}

std::vector<double> Instruments::Additive(double freq, std::span<const Partial> partials,
                                          double attack, double gate, double release) const {
  std::vector<double> out(FramesFor(gate + release), 0.0);
  for (const Partial& p : partials) {
    const double f = freq * p.ratio;
    if (f >= 0.45 * rate) continue;  // would fold back as a false tone
    const double w = kTwoPi * f / rate;
    // Per-sample factor that multiplies up to 1/e after `decay` seconds, which saves an
    // exponential for each sample.
    const double fall = p.decay > 0.0 ? std::exp(-1.0 / (p.decay * rate)) : 1.0;
    double amp = p.amp;
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] += amp * std::sin(w * static_cast<double>(i));
      amp *= fall;
    }
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // Sustain is 1, so this adds only the attack and the release; the partials have already
    // decayed on their own.
    out[i] *= Adsr(t, attack, 1.0, 1.0, gate, release);
  }
  EndOnZero(out);
  return out;
}

std::vector<double> Instruments::Pluck(double freq, double gate, double brightness) const {
  // Higher strings die sooner: 0.9 s at 261.6 Hz, about 0.52 s two octaves up. The clamp bounds
  // the extremes.
  const double base = std::clamp(0.9 * std::pow(261.6 / freq, 0.4), 0.15, 2.0);
  std::vector<Partial> partials;
  for (int k = 1; k <= 10; ++k) {
    const double ratio = k * (1.0 + 0.0004 * k * k);  // a touch of string stiffness
    const double amp = std::pow(static_cast<double>(k), -1.4) * (k == 1 ? 1.0 : 0.6 * brightness);
    // Overtones fade faster than the fundamental: at brightness 1 the third lasts half of `base`.
    // Brightness raises their level but also shortens them.
    partials.push_back({ratio, amp, base / (1.0 + 0.5 * (k - 1) * brightness)});
  }
  return Additive(freq, partials, 0.002, gate, 0.06);
}

std::vector<double> Instruments::Mallet(double freq, double gate) const {
  const double base = std::clamp(0.7 * std::pow(261.6 / freq, 0.5), 0.12, 1.5);
  // The overtones last only 15% and 5% as long as the fundamental, so a bright strike turns
  // quickly into a nearly pure tone.
  const std::array<Partial, 3> partials{{
      {1.0, 1.0, base},
      {3.93, 0.28, base * 0.15},
      {9.3, 0.07, base * 0.05},
  }};
  return Additive(freq, partials, 0.0015, gate, 0.05);
}

std::vector<double> Instruments::Bell(double freq, double gate) const {
  // These decay times do not scale with pitch, unlike those of Pluck and Mallet.
  const std::array<Partial, 6> partials{{
      {1.0, 1.0, 1.6},
      {2.0, 0.45, 1.1},
      {2.76, 0.4, 0.7},
      {4.07, 0.18, 0.45},
      {5.43, 0.15, 0.3},
      {8.93, 0.06, 0.18},
  }};
  return Additive(freq, partials, 0.0015, gate, 0.25);
}

std::vector<double> Instruments::Lead(double freq, double gate, double brightness) const {
  const double release = 0.07;
  std::vector<double> out(FramesFor(gate + release), 0.0);
  // Accumulated rather than computed from t, because vibrato changes the frequency and w * i would
  // then jump in phase. Brass, Kick and Tom do the same.
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // No vibrato until 0.18 s, then it grows to 0.4% of the pitch at 0.38 s, so short notes stay
    // steady.
    const double depth = 0.004 * std::clamp((t - 0.18) / 0.2, 0.0, 1.0);
    phase += kTwoPi * freq * (1.0 + depth * std::sin(kTwoPi * 5.5 * t)) / rate;
    double s = 0.0;
    for (int k = 1; k <= 11; k += 2) {
      if (freq * k >= 0.45 * rate) break;
      // Odd harmonics at 1/k make a square wave, and the exponential softens it: at brightness 1
      // the third has level 0.25, not 0.33. Brightness divides, so it must be above zero.
      s += std::sin(k * phase) * std::exp(-(k - 1) * 0.15 / brightness) / k;
    }
    out[i] = s * Adsr(t, 0.012, 0.25, 0.7, gate, release);
  }
  EndOnZero(out);
  return out;
}

std::vector<double> Instruments::Brass(double freq, double gate, double brightness) const {
  const double release = 0.09;
  std::vector<double> out(FramesFor(gate + release), 0.0);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // Lips settle onto the pitch from slightly below.
    const double bend = 1.0 - 0.012 * std::exp(-t / 0.03);
    const double depth = 0.003 * std::clamp((t - 0.25) / 0.25, 0.0, 1.0);
    phase += kTwoPi * freq * bend * (1.0 + depth * std::sin(kTwoPi * 5.0 * t)) / rate;
    // Sets how many harmonics are heard. At brightness 1 it starts at 1.5, swells to about 5.6
    // near 0.13 s and settles to 4.5.
    const double cut =
        brightness * (1.5 + 5.0 * (1.0 - std::exp(-t / 0.04)) * (0.6 + 0.4 * std::exp(-t / 0.3)));
    double s = 0.0;
    for (int k = 1; k <= 16; ++k) {
      if (freq * k >= 0.45 * rate) break;
      s += std::sin(k * phase) * std::exp(-(k - 1) / cut) / k;
    }
    out[i] = s * Adsr(t, 0.025, 0.3, 0.8, gate, release);
  }
  EndOnZero(out);
  return out;
}

std::vector<double> Instruments::Bass(double freq, double gate, double drive) const {
  const double release = 0.05;
  std::vector<double> out(FramesFor(gate + release), 0.0);
  const double w = kTwoPi * freq / rate;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double p = w * static_cast<double>(i);
    // The growl fades to 35% of its starting depth with an 80 ms time constant. The modulator runs
    // at the note's own frequency, so the added tones stay harmonic.
    const double index = drive * (0.35 + 0.65 * std::exp(-t / 0.08));
    const double s = std::sin(p + index * std::sin(p)) + 0.25 * std::sin(2.0 * p);
    out[i] = s * Adsr(t, 0.003, 0.2, 0.6, gate, release);
  }
  EndOnZero(out);
  return out;
}

std::vector<double> Instruments::Pad(double freq, double gate) const {
  const double release = 0.6;
  // Short pads get a shorter swell, a third of the gate, so that full level is reached before the
  // release.
  const double attack = std::min(0.35, gate / 3.0);
  std::vector<double> out(FramesFor(gate + release), 0.0);
  const std::array<double, 3> detune{-0.004, 0.0, 0.0045};
  for (std::size_t v = 0; v < detune.size(); ++v) {
    for (int k = 1; k <= 8; ++k) {
      const double f = freq * (1.0 + detune[v]) * k;
      if (f >= 0.45 * rate) break;
      const double w = kTwoPi * f / rate;
      const double amp = std::exp(-(k - 1) / 3.0) / k / 3.0;
      // Spreads the starting phases so the partials do not all peak together.
      const double offset = 1.3 * static_cast<double>(v) + 0.7 * k;
      for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] += amp * std::sin(w * static_cast<double>(i) + offset);
      }
    }
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] *= Adsr(static_cast<double>(i) / rate, attack, 1.0, 0.85, gate, release);
  }
  EndOnZero(out);
  return out;
}

std::vector<double> Instruments::Kick(double punch) const {
  std::vector<double> out(FramesFor(0.45), 0.0);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // At punch 1 the pitch drops from 166 Hz to 46 Hz with a 30 ms time constant.
    phase += kTwoPi * (46.0 + 120.0 * punch * std::exp(-t / 0.03)) / rate;
    const double body = std::sin(phase) * std::exp(-t / 0.16);
    const double click = 0.35 * punch * std::sin(kTwoPi * 1800.0 * t) * std::exp(-t / 0.0015);
    out[i] = (body + click) * Smooth(t / 0.001);
  }
  EndOnZero(out);
  return out;
}

std::vector<double> Instruments::Snare(Rng& rng, double tone) const {
  std::vector<double> out(FramesFor(0.35), 0.0);
  Biquad high(Biquad::Shape::Highpass, 1500.0, 0.7, rate);
  Biquad low(Biquad::Shape::Lowpass, 9000.0, 0.7, rate);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double body = tone * (0.5 * std::sin(kTwoPi * 185.0 * t) * std::exp(-t / 0.04) +
                                0.3 * std::sin(kTwoPi * 330.0 * t) * std::exp(-t / 0.03));
    // Draws one random number per frame, so each snare moves the caller's stream on by its full
    // length.
    const double noise = low.Process(high.Process(rng.Noise())) * std::exp(-t / 0.09);
    out[i] = (body + 0.9 * noise) * Smooth(t / 0.0008);
  }
  EndOnZero(out);
  return out;
}

std::vector<double> Instruments::HiHat(Rng& rng, double decay) const {
  // After six time constants only 0.25% of the level remains, so the cut is barely heard.
  std::vector<double> out(FramesFor(decay * 6.0), 0.0);
  Biquad first(Biquad::Shape::Highpass, 7000.0, 0.7, rate);
  Biquad second(Biquad::Shape::Highpass, 7000.0, 0.7, rate);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    out[i] = second.Process(first.Process(rng.Noise())) * std::exp(-t / decay) * Smooth(t / 0.0005);
  }
  EndOnZero(out);
  return out;
}

std::vector<double> Instruments::Tom(double freq) const {
  std::vector<double> out(FramesFor(0.6), 0.0);
  // A private generator with a fixed seed: a given pitch always yields the same drum, and no
  // caller's stream is touched.
  Rng rng(Rng::SeedFor("tom"));
  Biquad low(Biquad::Shape::Lowpass, 3000.0, 0.7, rate);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    phase += kTwoPi * freq * (1.0 + 0.5 * std::exp(-t / 0.04)) / rate;
    const double noise = 0.15 * low.Process(rng.Noise()) * std::exp(-t / 0.015);
    out[i] = (std::sin(phase) * std::exp(-t / 0.22) + noise) * Smooth(t / 0.001);
  }
  EndOnZero(out);
  return out;
}

std::vector<double> Instruments::Crash(Rng& rng) const {
  std::vector<double> out(FramesFor(2.5), 0.0);
  Biquad high(Biquad::Shape::Highpass, 3500.0, 0.7, rate);
  // Here `ratio` holds a frequency in Hz, not a multiple of a note.
  const std::array<Partial, 4> ring{{
      {3150.0, 0.05, 0.6},
      {4470.0, 0.04, 0.5},
      {5710.0, 0.03, 0.4},
      {7260.0, 0.02, 0.3},
  }};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double s = high.Process(rng.Noise()) * std::exp(-t / 0.8);
    for (const Partial& p : ring) {
      if (p.ratio < 0.45 * rate)
        s += p.amp * std::sin(kTwoPi * p.ratio * t) * std::exp(-t / p.decay);
    }
    out[i] = s * Smooth(t / 0.002);
  }
  EndOnZero(out);
  return out;
}

std::vector<double> Instruments::NoiseSweep(Rng& rng, double seconds, double fromHz, double toHz,
                                            double q, double peakAt) const {
  std::vector<double> out(FramesFor(seconds), 0.0);
  Biquad band(Biquad::Shape::Bandpass, fromHz, q, rate);
  // Keeps both divisions in the envelope away from zero.
  const double peak = std::clamp(peakAt, 0.05, 0.95);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double x = static_cast<double>(i) / out.size();
    // The glide is geometric: from 500 to 2000 Hz the midpoint is 1000. Both ends must be
    // positive. Retuning every 32 frames spares a power and a filter setup per sample.
    if (i % 32 == 0) band.Tune(fromHz * std::pow(toHz / fromHz, x), q);
    const double env = x < peak ? Smooth(x / peak) : Smooth((1.0 - x) / (1.0 - peak));
    out[i] = band.Process(rng.Noise()) * env;
  }
  EndOnZero(out);
  return out;
}

}  // namespace soundgen
