/*
 * Composes a looping piece from a SongStyle and renders it in stereo. Render sizes the loop, gives
 * each random part its own generator, puts the tune on a mono bus and the other parts straight
 * into the mix, then adds the bus with its echo and sets the level. Notes are scale degrees until
 * Pitch turns them into MIDI numbers for the bar's chord, and StepFrame places them on a grid of
 * sixteen steps per bar.
 */
#include "Song.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace soundgen {

namespace {

constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};

// Remainder that is never negative for a positive `b`: Mod(-1, 7) is 6, where % gives -1.
int Mod(int a, int b) {
  const int m = a % b;
  return m < 0 ? m + b : m;
}

// Rounds down instead of toward zero, so degree -1 belongs to the octave below: FloorDiv(-1, 7) is
// -1.
int FloorDiv(int a, int b) {
  return (a - Mod(a, b)) / b;
}

// Feedback delay over a loop: the repeats that run past the end come back in at the start, so the
// echo is as seamless as the music. Two passes settle the wrapped part; `damp` darkens each repeat.
std::vector<double> LoopEcho(const std::vector<double>& dry, std::size_t delay, double feedback,
                             double damp) {
  const std::size_t n = dry.size();
  std::vector<double> wet(n, 0.0);
  // No echo is possible when the delay is zero or as long as the loop, so the result is silence.
  if (n == 0 || delay == 0 || delay >= n) return wet;
  double smoothed = 0.0;
  // In the first pass the opening `delay` samples read echo values from the loop's end that are
  // still zero; the second pass reads the real ones. `smoothed` carries over between passes, so
  // the filter does not restart at the seam.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t from = (i + n - delay) % n;
      // One-pole low-pass: each sample moves the output by the share `damp` toward its input. Only
      // delayed sound enters, so the result holds no dry signal.
      smoothed += damp * (dry[from] + feedback * wet[from] - smoothed);
      wet[i] = smoothed;
    }
  }
  return wet;
}

}  // namespace

Song::Song(SongStyle songStyle, int sampleRate) : style(std::move(songStyle)), ins(sampleRate) {}

std::size_t Song::LoopFrames() const {
  const long long perMinute = static_cast<long long>(style.bars) * 4 * 60 * ins.Rate();
  // A loop must be a whole number of frames; otherwise 0 is returned and Render gives an empty
  // buffer. At 120 bpm and 44100 Hz, 16 bars make 1411200 frames. The bpm test must come first, as
  // it guards the modulo.
  if (style.bpm <= 0 || style.bars <= 0 || perMinute % style.bpm != 0) return 0;
  return static_cast<std::size_t>(perMinute / style.bpm);
}

double Song::StepSeconds() const {
  return 60.0 / style.bpm / 4.0;
}

long long Song::StepFrame(int bar, int step) const {
  const double framesPerStep = 60.0 * ins.Rate() / style.bpm / 4.0;
  // Rounds the absolute position so errors do not add up. At 96 bpm and 44100 Hz a step is
  // 6890.625 frames: step 8 falls on 55125, while summing rounded steps would give 55128.
  return std::llround((bar * 16 + step) * framesPerStep);
}

int Song::ChordAt(int bar) const {
  // Without a progression, every bar stays on the tonic chord.
  if (style.chords.empty()) return 0;
  return style.chords[static_cast<std::size_t>(bar) % style.chords.size()];
}

// Degree 0 is the tonic and 7 the octave above. In major with tonic 60, degree 9 gives 76 and
// degree -1 gives 59.
int Song::Pitch(int degree, int chord) const {
  const auto& scale = style.scale == SongStyle::Scale::Major ? kMajor : kMinor;
  const int index = Mod(degree, 7);
  int midi = style.tonic + 12 * FloorDiv(degree, 7) + scale[static_cast<std::size_t>(index)];
  // In a minor key the chord on the fifth is major: over it the seventh is raised.
  if (style.scale == SongStyle::Scale::Minor && Mod(chord, 7) == 4 && index == 6) midi += 1;
  return midi;
}

int Song::NearestChordTone(int degree, int chord) const {
  // Tries the note itself, then one degree down, then one up. Over chord 0, degree 3 becomes 2,
  // while 6 has no chord tone just below and becomes 7.
  for (int offset : {0, -1, 1}) {
    const int relative = Mod(degree + offset - chord, 7);
    if (relative == 0 || relative == 2 || relative == 4) return degree + offset;
  }
  return degree;
}

bool Song::GratesOn(int degree, int chord) const {
  const int pitch = Pitch(degree, chord);
  for (int tone : {0, 2, 4}) {
    // Compared modulo 12, so the clash counts in any octave. In major, degree 3 over chord 0 is a
    // half step above the third and grates.
    if (Mod(pitch - Pitch(chord + tone, chord), 12) == 1) return true;
  }
  return false;
}

std::vector<double> Song::Play(SongStyle::Voice voice, double freq, double gate,
                               double brightness) const {
  switch (voice) {
    case SongStyle::Voice::Pluck:
      return ins.Pluck(freq, gate, brightness);
    case SongStyle::Voice::Mallet:
      return ins.Mallet(freq, gate);
    case SongStyle::Voice::Bell:
      return ins.Bell(freq, gate);
    case SongStyle::Voice::Lead:
      return ins.Lead(freq, gate, brightness);
    case SongStyle::Voice::Brass:
      return ins.Brass(freq, gate, brightness);
    case SongStyle::Voice::None:
      break;
  }
  // A silent voice yields no samples.
  return {};
}

std::vector<Song::TuneNote> Song::MakeTune(Rng& rng) const {
  // Rhythm cells of half a bar, in sixteenths; a negative length is a rest.
  using Cell = std::vector<int>;
  // The lengths in every cell must add up to 8, signs ignored. The four cells then fill exactly
  // two bars, which AddTune relies on when it turns steps into bars.
  const std::vector<Cell> plain{{4, 4}, {2, 2, 4}, {4, 2, 2}, {2, 2, 2, 2},
                                {6, 2}, {3, 3, 2}, {2, 4, 2}};
  const std::vector<Cell> busy{{1, 1, 2, 4}, {2, 1, 1, 2, 2}, {2, 2, 1, 1, 2}};
  const std::vector<Cell> calm{{8}, {4, 4}, {6, 2}, {4, -4}, {-4, 4}};
  const std::vector<Cell> endings{{4, -4}, {6, -2}, {8}, {2, 2, -4}};
  const std::vector<Cell> calmEndings{{8}, {4, -4}};

  std::vector<Cell> pool = style.calmRhythm ? calm : plain;
  if (style.busyRhythm) pool.insert(pool.end(), busy.begin(), busy.end());
  const std::vector<Cell>& ends = style.calmRhythm ? calmEndings : endings;

  std::array<Cell, 4> halves;
  for (std::size_t h = 0; h < halves.size(); ++h) {
    if (h == 3) {
      halves[h] = ends[static_cast<std::size_t>(rng.Below(static_cast<int>(ends.size())))];
    } else if (h == 2 && rng.Uniform() < 0.5) {
      halves[h] = halves[0];  // an echo of the opening rhythm makes the phrase a motif
    } else {
      halves[h] = pool[static_cast<std::size_t>(rng.Below(static_cast<int>(pool.size())))];
    }
  }

  // Repeated entries are weights: six of the eleven moves go to a neighbouring degree, and rises
  // and falls balance out.
  constexpr std::array<int, 11> moves{-2, -1, -1, -1, 0, 1, 1, 1, 2, 3, -3};
  const int low = style.calmRhythm ? -3 : -2;
  const int high = style.calmRhythm ? 7 : 9;
  int degree = rng.Uniform() < 0.5 ? 2 : 4;
  std::vector<TuneNote> tune;
  int step = 0;
  for (const Cell& cell : halves) {
    for (int length : cell) {
      if (length > 0) {
        tune.push_back({step, length, degree});
        int move = moves[static_cast<std::size_t>(rng.Below(static_cast<int>(moves.size())))];
        // Bounces off the limits: at degree 9 with a top of 9, a move of +2 becomes -2. The range
        // is wider than the largest leap, so the flipped move always fits.
        if (degree + move < low || degree + move > high) move = -move;
        degree += move;
      }
      // Rests advance time without drawing a random number, so the melody resumes where it paused.
      step += std::abs(length);
    }
  }
  return tune;
}

void Song::AddTune(AudioBuffer& leadBus, Rng& rng) const {
  if (style.lead == SongStyle::Voice::None) return;
  // Phrases last two bars, so an odd final bar has no tune.
  const int phraseCount = style.bars / 2;
  const std::string labels = style.phrases.empty() ? std::string("A") : style.phrases;
  std::map<char, std::vector<TuneNote>> tunes;
  // One tune per distinct letter, drawn in order of first appearance: "AABA" makes two tunes and
  // plays the first three times.
  for (char label : labels) {
    if (tunes.find(label) == tunes.end()) tunes[label] = MakeTune(rng);
  }
  const bool sustained =
      style.lead == SongStyle::Voice::Lead || style.lead == SongStyle::Voice::Brass;
  for (int p = 0; p < phraseCount; ++p) {
    const auto& tune = tunes[labels[static_cast<std::size_t>(p) % labels.size()]];
    // The ends of each half come home to the chord's root.
    const bool cadence = p == phraseCount - 1 || p == phraseCount / 2 - 1;
    // With 16 bars there are 8 phrases: 3 and 7 are cadences, and 4 to 7 carry the harmony.
    const bool secondHalf = p >= phraseCount / 2;
    for (std::size_t k = 0; k < tune.size(); ++k) {
      const TuneNote& note = tune[k];
      const int bar = 2 * p + note.step / 16;
      const int step = note.step % 16;
      const int chord = ChordAt(bar);
      const bool strong = step % 8 == 0 || note.length >= 4;
      int degree = note.degree;
      // Strong notes sit on the chord; a held note a half step above a chord tone would grate.
      if (strong || (note.length >= 2 && GratesOn(degree, chord))) {
        degree = NearestChordTone(degree, chord);
      }
      if (cadence && k + 1 == tune.size()) {
        // Takes the root at or below the note, or the next one up when that is nearer. Over chord
        // 0, degree 3 goes to 0 and degree 6 to 7.
        int root = degree - Mod(degree - chord, 7);
        if (degree - root > 3) root += 7;
        degree = root;
      }
      const double gate = note.length * StepSeconds() * (sustained ? 0.92 : 0.85);
      const double velocity = (step % 4 == 0 ? 1.0 : 0.85) * (0.95 + 0.1 * rng.Uniform());
      const long long at = StepFrame(bar, step);
      leadBus.Mix(Play(style.lead, Instruments::Frequency(Pitch(degree, chord)), gate,
                       style.leadBrightness),
                  at, style.leadGain * velocity, 0.0, true);
      if (secondHalf && style.harmony != SongStyle::Voice::None) {
        // Two degrees down is a third below the melody. It passes the same chord test, because a
        // third under a chord tone need not be one itself.
        int below = degree - 2;
        if (strong || (note.length >= 2 && GratesOn(below, chord))) {
          below = NearestChordTone(below, chord);
        }
        leadBus.Mix(Play(style.harmony, Instruments::Frequency(Pitch(below, chord)), gate,
                         style.leadBrightness),
                    at, style.leadGain * 0.55 * velocity, 0.0, true);
      }
    }
  }
}

void Song::AddChords(AudioBuffer& mix) const {
  if (style.padGain <= 0.0) return;
  const double barSeconds = 16 * StepSeconds();
  const std::array<double, 3> pans{-0.35, 0.0, 0.35};
  for (int bar = 0; bar < style.bars; ++bar) {
    const int chord = ChordAt(bar);
    for (std::size_t i = 0; i < 3; ++i) {
      // Folded by octaves into the window from tonic - 17 to tonic - 5, so chords change inversion
      // instead of leaping. In major with tonic 60, chord 0 sounds as 48, 52, 55. The window spans
      // a full octave, so the two loops cannot undo each other.
      int midi = Pitch(chord + 2 * static_cast<int>(i), chord);
      while (midi > style.tonic - 5) midi -= 12;
      while (midi < style.tonic - 17) midi += 12;
      // The note holds almost the whole bar and its release overlaps the next chord's swell.
      mix.Mix(ins.Pad(Instruments::Frequency(midi), barSeconds * 0.98), StepFrame(bar, 0),
              style.padGain, pans[i], true);
    }
  }
}

void Song::AddArp(AudioBuffer& mix, Rng& rng) const {
  if (style.arp == SongStyle::Voice::None || style.arpPattern.empty()) return;
  for (int bar = 0; bar < style.bars; ++bar) {
    const int chord = ChordAt(bar);
    // Start the chord's root in the octave below the tune.
    int shift = 0;
    while (Pitch(chord + 7 * shift, chord) >= style.tonic) --shift;
    while (Pitch(chord + 7 * shift, chord) < style.tonic - 12) ++shift;
    for (int step = 0; step < 16; ++step) {
      const char c = style.arpPattern[static_cast<std::size_t>(step) % style.arpPattern.size()];
      // Characters other than the digits 0 to 5 are rests.
      if (c < '0' || c > '5') continue;
      const int index = c - '0';
      // Digits 0, 1 and 2 are root, third and fifth; 3 to 5 repeat them an octave higher. Digit 4
      // adds 2 + 7 degrees.
      const int degree = chord + 7 * shift + 2 * (index % 3) + 7 * (index / 3);
      const double velocity = (step % 4 == 0 ? 1.0 : 0.8) * (0.9 + 0.2 * rng.Uniform());
      mix.Mix(
          Play(style.arp, Instruments::Frequency(Pitch(degree, chord)), StepSeconds() * 1.6, 0.8),
          StepFrame(bar, step), style.arpGain * velocity, -0.4, true);
    }
  }
}

void Song::AddBass(AudioBuffer& mix, Rng& rng) const {
  if (style.bassPattern.empty()) return;
  const std::string& pattern = style.bassPattern;
  for (int bar = 0; bar < style.bars; ++bar) {
    const int chord = ChordAt(bar);
    const int rootPitch = Pitch(chord, chord);
    // Bass roots stay within C2..B2, low enough to carry, high enough for phone speakers.
    const int root = 36 + Mod(rootPitch, 12);
    // Taking the interval modulo 12 keeps the third above the folded root: in major with tonic 60,
    // chord 0 gives 36, 40 and 43.
    const int third = root + Mod(Pitch(chord + 2, chord) - rootPitch, 12);
    const int fifth = root + Mod(Pitch(chord + 4, chord) - rootPitch, 12);
    for (int step = 0; step < 16; ++step) {
      const char c = pattern[static_cast<std::size_t>(step) % pattern.size()];
      int midi = 0;
      switch (c) {
        case 'R':
          midi = root;
          break;
        case '3':
          midi = third;
          break;
        case '5':
          midi = fifth;
          break;
        case 'O':
          midi = root + 12;
          break;
        default:
          // Continues the step loop, so holds and rests start no note.
          continue;
      }
      // Each following '-' lengthens the note: "R---" lasts four steps. The search stops at the
      // bar line, so no note is tied into the next bar.
      int length = 1;
      while (step + length < 16 &&
             pattern[static_cast<std::size_t>(step + length) % pattern.size()] == '-') {
        ++length;
      }
      const double velocity = (step % 4 == 0 ? 1.0 : 0.85) * (0.95 + 0.1 * rng.Uniform());
      mix.Mix(ins.Bass(Instruments::Frequency(midi), length * StepSeconds() * 0.9, style.bassDrive),
              StepFrame(bar, step), style.bassGain * velocity, 0.0, true);
    }
  }
}

void Song::AddDrums(AudioBuffer& mix, Rng& rng) const {
  // An empty pattern reads as rests, which also avoids a modulo by zero; a short one repeats
  // within the bar.
  const auto hit = [](const std::string& pattern, int step) {
    return pattern.empty() ? '.' : pattern[static_cast<std::size_t>(step) % pattern.size()];
  };
  const double g = style.drumGain;
  for (int bar = 0; bar < style.bars; ++bar) {
    const bool fillBar = style.fill != SongStyle::Fill::None && bar % 4 == 3;
    if (style.crash && bar % 4 == 0)
      mix.Mix(ins.Crash(rng), StepFrame(bar, 0), g * 0.3, -0.2, true);
    for (int step = 0; step < 16; ++step) {
      const long long at = StepFrame(bar, step);
      // Drawn on every step, hit or not. Crash, snare and hat take their noise from the same
      // generator, so editing those patterns alters the later random values, while kick or stab
      // edits do not.
      const double human = 0.93 + 0.14 * rng.Uniform();
      const char k = hit(style.kick, step);
      if (k == 'x' || k == 'o') mix.Mix(ins.Kick(1.0), at, g * (k == 'x' ? 1.0 : 0.6), 0.0, true);

      // Fills replace the snare in the last bar of every four: toms over its second half, a roll
      // over its last beat. Kick and hat play on.
      const bool toms = fillBar && style.fill == SongStyle::Fill::Toms && step >= 8;
      const bool roll = fillBar && style.fill == SongStyle::Fill::SnareRoll && step >= 12;
      const char s = hit(style.snare, step);
      if (!toms && !roll && (s == 'x' || s == 'o')) {
        mix.Mix(ins.Snare(rng, 1.0), at, g * (s == 'x' ? 0.7 : 0.3) * human, 0.05, true);
      }
      if (toms) {
        // One pitch for each step from 8 to 15. Across them the level rises from 0.5 to 0.85 and
        // the pan moves from 0.4 to -0.3.
        constexpr std::array<double, 8> pitches{210, 210, 175, 175, 145, 145, 115, 115};
        const int i = step - 8;
        mix.Mix(ins.Tom(pitches[static_cast<std::size_t>(i)]), at, g * (0.5 + 0.05 * i) * human,
                0.4 - 0.1 * i, true);
      }
      if (roll)
        mix.Mix(ins.Snare(rng, 0.6), at, g * (0.25 + 0.1 * (step - 12)) * human, 0.05, true);

      const char h = hit(style.hat, step);
      if (h == 'x' || h == 'o') {
        mix.Mix(ins.HiHat(rng, 0.03), at, g * (h == 'x' ? 0.25 : 0.12) * human, 0.3, true);
      } else if (h == 'O') {
        mix.Mix(ins.HiHat(rng, 0.15), at, g * 0.2 * human, 0.3, true);
      }

      if (hit(style.stabPattern, step) == 'x') {
        const int chord = ChordAt(bar);
        const std::array<double, 3> pans{-0.2, 0.0, 0.2};
        for (int i = 0; i < 3; ++i) {
          // Folds each chord tone into the octave just under the tonic.
          int midi = Pitch(chord + 2 * i, chord);
          while (midi >= style.tonic) midi -= 12;
          while (midi < style.tonic - 12) midi += 12;
          mix.Mix(ins.Brass(Instruments::Frequency(midi), StepSeconds() * 1.5, 1.3), at,
                  style.stabGain * human, pans[static_cast<std::size_t>(i)], true);
        }
      }
    }
  }
}

void Song::AddEcho(AudioBuffer& mix, const AudioBuffer& leadBus) const {
  std::vector<double> dry(leadBus.Frames());
  for (std::size_t i = 0; i < dry.size(); ++i) dry[i] = leadBus.At(0, i);
  // The dry tune reaches the mix only here, so this must stay ahead of the early return for styles
  // without echo.
  mix.Mix(dry, 0, 1.0, 0.05, true);
  if (style.echo <= 0.0) return;
  const double framesPerStep = 60.0 * ins.Rate() / style.bpm / 4.0;
  // Dotted eighth on the left, quarter on the right: the repeats answer from both sides.
  const auto left =
      LoopEcho(dry, static_cast<std::size_t>(std::llround(3 * framesPerStep)), 0.3, 0.35);
  const auto right =
      LoopEcho(dry, static_cast<std::size_t>(std::llround(4 * framesPerStep)), 0.3, 0.35);
  // Each channel gets only its own repeats. At 120 bpm they come 0.375 s apart on the left and 0.5
  // s on the right.
  for (std::size_t i = 0; i < dry.size(); ++i) {
    mix.At(0, i) += style.echo * left[i];
    mix.At(1, i) += style.echo * right[i];
  }
}

AudioBuffer Song::Render() const {
  const std::size_t frames = LoopFrames();
  AudioBuffer mix(2, ins.Rate(), frames);
  if (frames == 0) return mix;
  AudioBuffer leadBus(1, ins.Rate(), frames);
  // Each part has its own random stream, so retuning one part leaves the others as they were.
  Rng tuneRng(Rng::SeedFor(style.title + "/tune"));
  Rng arpRng(Rng::SeedFor(style.title + "/arp"));
  Rng bassRng(Rng::SeedFor(style.title + "/bass"));
  Rng drumRng(Rng::SeedFor(style.title + "/drums"));
  AddTune(leadBus, tuneRng);
  AddChords(mix);
  AddArp(mix, arpRng);
  AddBass(mix, bassRng);
  AddDrums(mix, drumRng);
  // Must follow AddTune, since it reads the finished lead bus.
  AddEcho(mix, leadBus);

  // Level by loudness, but leave headroom under full scale for the encoder's ripple.
  const double rms = mix.Rms();
  const double peak = mix.Peak();
  // The smaller gain wins. With loudness 0.2, an RMS of 0.1 asks for 2, but a peak of 0.5 allows
  // only 1.58. A silent mix is left alone, which avoids dividing by zero.
  if (rms > 0.0 && peak > 0.0) mix.Scale(std::min(style.loudness / rms, 0.79 / peak));
  return mix;
}

}  // namespace soundgen
