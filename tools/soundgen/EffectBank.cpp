/*
 * Builds short mono sound effects by name from synthesised notes and filtered noise. Render picks
 * a recipe, which makes an empty clip of fixed length and layers notes into it through Put; Finish
 * then fades the clip and sets its peak. Gains inside a recipe are therefore only relative to each
 * other. Recipes that use noise or random sparkles create their own Rng from a fixed name, so no
 * random state passes from one effect to the next.
 */
#include "EffectBank.h"

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "Biquad.h"

namespace soundgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double Midi(double note) {
  return Instruments::Frequency(note);
}

// Fades and a peak level in dBFS: frequent sounds sit lower than jingles.
void Finish(AudioBuffer& clip, double peakDb, double fadeOutSeconds) {
  // The fade comes before the measurement, so it cannot lower a peak that has already been set.
  // With peakDb -6 the target is about 0.501, and a clip peaking at 2.0 is scaled by about 0.25. A
  // silent clip is left as it is, which avoids dividing by zero.
  clip.FadeEdges(0.002, fadeOutSeconds);
  const double peak = clip.Peak();
  if (peak > 0.0) clip.Scale(std::pow(10.0, peakDb / 20.0) / peak);
}

}  // namespace

// These names must stay in step with the recipe table in Render: a name listed here but absent
// there would render as nullopt.
const std::vector<std::string>& EffectBank::Names() {
  static const std::vector<std::string> names{
      "click",      "drag",         "native_gold", "gold_add",   "reward",     "bullet1",
      "two_bullet", "three_bullet", "bullet3",     "time_count", "time_start", "win",
      "fail",       "page",         "gotostar",    "medal_rech"};
  return names;
}

std::optional<AudioBuffer> EffectBank::Render(std::string_view name) const {
  struct Recipe {
    std::string_view name;
    std::function<AudioBuffer()> make;
    double peakDb;
    double fadeOut;
  };
  // Each row gives the name, the maker, the peak in dBFS and the fade-out in seconds. The makers
  // are lambdas, so building the table renders nothing; only the matching row runs. Note that
  // "three_bullet" is the volley of three shots, while "bullet3" is the metal hit.
  const std::array<Recipe, 16> recipes{{
      {"click", [this] { return Click(); }, -6.0, 0.01},
      {"drag", [this] { return Drag(); }, -6.0, 0.03},
      {"native_gold", [this] { return NativeGold(); }, -9.0, 0.03},
      {"gold_add", [this] { return GoldAdd(); }, -6.0, 0.04},
      {"reward", [this] { return Reward(); }, -3.0, 0.08},
      {"bullet1", [this] { return Shots(1); }, -3.0, 0.06},
      {"two_bullet", [this] { return Shots(2); }, -3.0, 0.06},
      {"three_bullet", [this] { return Shots(3); }, -3.0, 0.06},
      {"bullet3", [this] { return MetalHit(); }, -4.0, 0.05},
      {"time_count", [this] { return CountBeep(); }, -6.0, 0.02},
      {"time_start", [this] { return StartBeep(); }, -5.0, 0.04},
      {"win", [this] { return Win(); }, -2.0, 0.15},
      {"fail", [this] { return Fail(); }, -3.0, 0.15},
      {"page", [this] { return Page(); }, -8.0, 0.03},
      {"gotostar", [this] { return GoToStar(); }, -4.0, 0.08},
      {"medal_rech", [this] { return MedalReached(); }, -2.0, 0.12},
  }};
  for (const Recipe& recipe : recipes) {
    if (recipe.name != name) continue;
    AudioBuffer clip = recipe.make();
    Finish(clip, recipe.peakDb, recipe.fadeOut);
    return clip;
  }
  return std::nullopt;
}

// The length chosen here is final: Put does not extend a clip, so a recipe must leave room for its
// last note to ring out.
AudioBuffer EffectBank::Empty(double seconds) const {
  return AudioBuffer(1, ins.Rate(), ins.FramesFor(seconds));
}

void EffectBank::Put(AudioBuffer& clip, const std::vector<double>& note, double atSeconds,
                     double gain) const {
  // Wrapping is off, so whatever runs past the end of the clip is dropped instead of returning at
  // the start. Pan has no effect on a single channel.
  clip.Mix(note, static_cast<long long>(ins.FramesFor(atSeconds)), gain, 0.0, false);
}

// A shot is three layers over half a second: a falling sine thump, a bright noise burst and a
// longer low rumble. `pitch` scales only the thump.
std::vector<double> EffectBank::Shot(Rng& rng, double pitch) const {
  std::vector<double> out(ins.FramesFor(0.5), 0.0);
  const int rate = ins.Rate();
  Biquad blast(Biquad::Shape::Lowpass, 4000.0, 0.8, rate);
  Biquad rumble(Biquad::Shape::Lowpass, 380.0, 0.7, rate);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // The cutoff falls from 4000 Hz towards 200 Hz and is near 1600 Hz after 0.05 s. Retuning
    // every 32 samples spares a sine and cosine per sample.
    if (i % 32 == 0) blast.Tune(200.0 + 3800.0 * std::exp(-t / 0.05), 0.8);
    // The frequency drops from 113 Hz to 38 Hz at pitch 1, so phase is accumulated step by step;
    // computing it as frequency times time would give the wrong pitch during the drop.
    phase += kTwoPi * pitch * (38.0 + 75.0 * std::exp(-t / 0.05)) / rate;
    const double thump = std::sin(phase) * std::exp(-t / 0.16);
    // One draw feeds both filters, so burst and tail are two bands of the same noise.
    const double noise = rng.Noise();
    const double burst = blast.Process(noise) * std::exp(-t / 0.07);
    const double tail = rumble.Process(noise) * std::exp(-t / 0.22);
    // The last factor rises from zero within a few milliseconds, so the shot does not begin with a
    // jump.
    out[i] = (0.9 * thump + 0.8 * burst + 1.2 * tail) * (1.0 - std::exp(-t / 0.0004));
  }
  ins.EndOnZero(out);
  return out;
}

std::vector<double> EffectBank::Coin(double freq) const {
  const std::array<Instruments::Partial, 4> partials{{
      {1.0, 1.0, 0.09},
      {2.41, 0.55, 0.05},
      {3.9, 0.3, 0.03},
      {5.2, 0.12, 0.02},
  }};
  return ins.Additive(freq, partials, 0.0008, 0.18, 0.06);
}

void EffectBank::Sparkle(AudioBuffer& clip, Rng& rng, double from, double to, int count,
                         double gain) const {
  const std::array<int, 5> pentatonic{0, 2, 4, 7, 9};
  for (int i = 0; i < count; ++i) {
    const double at = from + (to - from) * rng.Uniform();
    // The notes belong to C major pentatonic, from 96 up to 96 + 9 + 12 = 117, so random picks
    // still agree with the C major chords in Reward, Win and MedalReached.
    const int note = 96 + pentatonic[rng.Below(5)] + 12 * rng.Below(2);
    const std::array<Instruments::Partial, 2> ping{{{1.0, 1.0, 0.05}, {2.0, 0.2, 0.03}}};
    Put(clip, ins.Additive(Midi(note), ping, 0.001, 0.12, 0.04), at,
        gain * (0.6 + 0.4 * rng.Uniform()));
  }
}

AudioBuffer EffectBank::Click() const {
  AudioBuffer clip = Empty(0.07);
  const std::array<Instruments::Partial, 3> wood{{
      {1.0, 1.0, 0.012},
      {2.57, 0.4, 0.006},
      {4.1, 0.15, 0.004},
  }};
  Put(clip, ins.Additive(1050.0, wood, 0.0005, 0.05, 0.015), 0.0, 1.0);
  Rng rng(Rng::SeedFor("click"));
  Biquad band(Biquad::Shape::Bandpass, 3000.0, 1.0, ins.Rate());
  std::vector<double> tick(ins.FramesFor(0.012));
  for (std::size_t i = 0; i < tick.size(); ++i) {
    // The noise falls by a factor of e every 2 ms. Over the 12 ms tick that makes six steps,
    // leaving about 0.25% at the end.
    tick[i] = band.Process(rng.Noise()) * std::exp(-static_cast<double>(i) / (0.002 * ins.Rate()));
  }
  ins.EndOnZero(tick);
  Put(clip, tick, 0.0, 0.5);
  return clip;
}

AudioBuffer EffectBank::Drag() const {
  AudioBuffer clip = Empty(0.38);
  Rng rng(Rng::SeedFor("drag"));
  Put(clip, ins.NoiseSweep(rng, 0.36, 500.0, 2600.0, 1.4, 0.45), 0.0, 1.0);
  // Both layers draw from the same rng, so this one continues the noise sequence where the first
  // stopped. Swapping the two lines would change both sounds.
  Put(clip, ins.NoiseSweep(rng, 0.36, 250.0, 1200.0, 1.0, 0.5), 0.0, 0.5);
  return clip;
}

AudioBuffer EffectBank::NativeGold() const {
  AudioBuffer clip = Empty(0.28);
  Put(clip, Coin(Midi(100)), 0.0, 1.0);   // E7
  Put(clip, Coin(Midi(103)), 0.04, 0.3);  // G7, the coin settling
  return clip;
}

AudioBuffer EffectBank::GoldAdd() const {
  AudioBuffer clip = Empty(0.45);
  Put(clip, Coin(Midi(100)), 0.0, 0.9);    // E7
  Put(clip, Coin(Midi(107)), 0.075, 1.0);  // B7
  Rng rng(Rng::SeedFor("gold_add"));
  Sparkle(clip, rng, 0.08, 0.25, 3, 0.15);
  return clip;
}

AudioBuffer EffectBank::Reward() const {
  AudioBuffer clip = Empty(1.1);
  const std::array<int, 5> arpeggio{84, 88, 91, 96, 100};  // C6 E6 G6 C7 E7
  for (std::size_t i = 0; i < arpeggio.size(); ++i) {
    // Each bell enters 0.07 s after the one before and a little softer: the fifth starts at 0.28 s
    // with gain 0.3.
    Put(clip, ins.Bell(Midi(arpeggio[i]), 0.5), 0.07 * i, 0.5 - 0.05 * i);
  }
  for (int note : {72, 76, 79}) Put(clip, ins.Pluck(Midi(note), 0.6, 1.0), 0.0, 0.25);
  Rng rng(Rng::SeedFor("reward"));
  Sparkle(clip, rng, 0.2, 0.85, 10, 0.12);
  return clip;
}

AudioBuffer EffectBank::Shots(int count) const {
  // Quick volleys: each later shot a little lower and softer, as from a farther barrel.
  const double gap = count == 2 ? 0.15 : 0.12;
  AudioBuffer clip = Empty(count == 1 ? 0.55 : count == 2 ? 0.7 : 0.85);
  Rng rng(Rng::SeedFor("bullet" + std::to_string(count)));
  for (int i = 0; i < count; ++i) {
    // The third shot has pitch 0.88 and gain 0.84. All shots share one rng, so each gets different
    // noise.
    Put(clip, Shot(rng, 1.0 - 0.06 * i), gap * i, 1.0 - 0.08 * i);
  }
  return clip;
}

AudioBuffer EffectBank::MetalHit() const {
  AudioBuffer clip = Empty(0.45);
  const std::array<Instruments::Partial, 5> plate{{
      {1.0, 1.0, 0.18},
      {2.32, 0.7, 0.12},
      {3.87, 0.5, 0.09},
      {5.16, 0.35, 0.07},
      {6.93, 0.25, 0.05},
  }};
  Put(clip, ins.Additive(420.0, plate, 0.0005, 0.35, 0.08), 0.0, 0.6);
  Put(clip, ins.Tom(90.0), 0.0, 0.5);
  Rng rng(Rng::SeedFor("bullet3"));
  // The highpass keeps the crack above the 420 Hz ring and the tom, so it adds only the sharp edge
  // of the impact.
  Biquad high(Biquad::Shape::Highpass, 2000.0, 0.7, ins.Rate());
  std::vector<double> crack(ins.FramesFor(0.05));
  for (std::size_t i = 0; i < crack.size(); ++i) {
    crack[i] = high.Process(rng.Noise()) * std::exp(-static_cast<double>(i) / (0.01 * ins.Rate()));
  }
  ins.EndOnZero(crack);
  Put(clip, crack, 0.0, 0.6);
  return clip;
}

AudioBuffer EffectBank::CountBeep() const {
  AudioBuffer clip = Empty(0.16);
  const std::array<Instruments::Partial, 3> beep{
      {{1.0, 1.0, 0.0}, {2.0, 0.15, 0.0}, {3.0, 0.05, 0.0}}};
  Put(clip, ins.Additive(880.0, beep, 0.004, 0.11, 0.04), 0.0, 1.0);
  return clip;
}

AudioBuffer EffectBank::StartBeep() const {
  AudioBuffer clip = Empty(0.55);
  const std::array<Instruments::Partial, 3> beep{
      {{1.0, 1.0, 0.6}, {1.5, 0.3, 0.5}, {2.0, 0.1, 0.4}}};
  // Twice the 880 Hz of CountBeep, so the start signal sounds an octave above the count.
  Put(clip, ins.Additive(1760.0, beep, 0.004, 0.42, 0.1), 0.0, 1.0);
  return clip;
}

AudioBuffer EffectBank::Win() const {
  AudioBuffer clip = Empty(2.4);
  // G4 C5 E5 G5, then a held C major chord crowned with bells.
  const std::array<std::pair<int, double>, 4> pickup{
      {{67, 0.0}, {72, 0.15}, {76, 0.3}, {79, 0.45}}};
  for (const auto& [note, at] : pickup) {
    // The last pickup note, G5, gets 0.25 instead of 0.12, leading into the chord at 0.75 s.
    Put(clip, ins.Brass(Midi(note), note == 79 ? 0.25 : 0.12, 1.2), at, 0.45);
  }
  // Chord, bells, tom and kick share the start at 0.75 s and must move together. Their sum may
  // pass 1.0, since Finish sets the final peak.
  for (int note : {60, 64, 67, 72, 84}) Put(clip, ins.Brass(Midi(note), 1.1, 1.1), 0.75, 0.3);
  for (int note : {84, 88, 91}) Put(clip, ins.Bell(Midi(note), 1.0), 0.75, 0.18);
  Put(clip, ins.Tom(65.0), 0.75, 0.8);
  Put(clip, ins.Kick(0.8), 0.75, 0.5);
  Rng rng(Rng::SeedFor("win"));
  Sparkle(clip, rng, 0.8, 1.6, 8, 0.08);
  return clip;
}

AudioBuffer EffectBank::Fail() const {
  AudioBuffer clip = Empty(2.1);
  // G4 F4 Eb4 D4 and a long low C: C minor going down.
  const std::array<std::pair<int, double>, 5> phrase{
      {{67, 0.0}, {65, 0.3}, {63, 0.6}, {62, 0.9}, {60, 1.2}}};
  for (const auto& [note, at] : phrase) {
    Put(clip, ins.Lead(Midi(note), note == 60 ? 0.7 : 0.26, 0.6), at, 0.5);
  }
  // The pad (C, Eb, G) and the bass C enter at 1.2 s together with the last note of the phrase; a
  // change to that time must be made in all three places.
  for (int note : {48, 51, 55}) Put(clip, ins.Pad(Midi(note), 0.6), 1.2, 0.35);
  Put(clip, ins.Bass(Midi(36), 0.7, 0.3), 1.2, 0.5);
  return clip;
}

AudioBuffer EffectBank::Page() const {
  AudioBuffer clip = Empty(0.32);
  Rng rng(Rng::SeedFor("page"));
  const int rate = ins.Rate();
  Biquad band(Biquad::Shape::Bandpass, 2500.0, 0.8, rate);
  std::vector<double> flip(ins.FramesFor(0.26));
  double flutter = 1.0;
  // The crackle level changes every 5 ms. The step is used as a divisor below, so the sample rate
  // must be high enough to give at least one frame.
  const std::size_t flutterStep = ins.FramesFor(0.005);
  for (std::size_t i = 0; i < flip.size(); ++i) {
    const double x = static_cast<double>(i) / flip.size();
    if (i % 32 == 0) band.Tune(2500.0 + 1500.0 * x, 0.8);
    if (i % flutterStep == 0) flutter = 0.4 + 0.6 * rng.Uniform();  // the sheet's crackle
    // The envelope climbs linearly to 1 at 30% of the flip, where the falling curve also starts at
    // 1, so the two join without a step. At x = 0.65 it is down to about 0.35.
    const double env = x < 0.3 ? x / 0.3 : std::pow((1.0 - x) / 0.7, 1.5);
    flip[i] = band.Process(rng.Noise()) * env * flutter;
  }
  ins.EndOnZero(flip);
  Put(clip, flip, 0.0, 1.0);
  Biquad low(Biquad::Shape::Lowpass, 600.0, 0.7, rate);
  std::vector<double> land(ins.FramesFor(0.08));
  for (std::size_t i = 0; i < land.size(); ++i) {
    land[i] = low.Process(rng.Noise()) * std::exp(-static_cast<double>(i) / (0.015 * rate));
  }
  ins.EndOnZero(land);
  // The landing thud starts at 0.2 s, before the 0.26 s flip has ended, so the two sounds overlap.
  Put(clip, land, 0.2, 0.8);
  return clip;
}

AudioBuffer EffectBank::GoToStar() const {
  AudioBuffer clip = Empty(1.0);
  Rng rng(Rng::SeedFor("gotostar"));
  Put(clip, ins.NoiseSweep(rng, 0.55, 300.0, 5000.0, 2.0, 0.8), 0.0, 1.0);
  // The bells enter at 0.45 s, while the 0.55 s noise sweep is still sounding, so no gap separates
  // them.
  Put(clip, ins.Bell(Midi(88), 0.4), 0.45, 0.45);  // E6
  Put(clip, ins.Bell(Midi(95), 0.4), 0.52, 0.4);   // B6
  Sparkle(clip, rng, 0.5, 0.8, 5, 0.1);
  return clip;
}

AudioBuffer EffectBank::MedalReached() const {
  AudioBuffer clip = Empty(1.6);
  const std::array<int, 4> rise{79, 84, 88, 91};  // G5 C6 E6 G6
  for (std::size_t i = 0; i < rise.size(); ++i) {
    Put(clip, ins.Bell(Midi(rise[i]), 0.4), 0.08 * i, 0.4);
  }
  // The rising bells start at 0, 0.08, 0.16 and 0.24 s. The top C waits until 0.4 s, a longer gap
  // than the others, and arrives with the brass chord.
  Put(clip, ins.Bell(Midi(96), 0.9), 0.4, 0.45);  // C7
  for (int note : {72, 76, 79, 84}) Put(clip, ins.Brass(Midi(note), 0.8, 1.0), 0.4, 0.22);
  Rng rng(Rng::SeedFor("medal_rech"));
  Sparkle(clip, rng, 0.45, 1.2, 10, 0.1);
  return clip;
}

}  // namespace soundgen
