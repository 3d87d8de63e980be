#pragma once
// A looping piece of background music made from a few settings: tempo, key, chords, the
// instruments and their 16-step patterns. The tune is made up from a seeded generator that
// repeats two-bar phrases (equal letters in `phrases` share a tune) and lands on chord tones.
#include <cstddef>
#include <string>
#include <vector>

#include "AudioBuffer.h"
#include "Instruments.h"
#include "Rng.h"

namespace soundgen {

struct SongStyle {
  enum class Scale { Major, Minor };
  enum class Voice { None, Pluck, Mallet, Bell, Lead, Brass };
  enum class Fill { None, SnareRoll, Toms };

  std::string title;  // also seeds the tune
  int bpm = 120;
  int bars = 16;
  int tonic = 72;  // MIDI note of the key's tonic in the tune's octave
  Scale scale = Scale::Major;
  std::vector<int> chords;  // scale degree (0 = tonic) of each bar's chord, repeated over the bars
  std::string phrases;      // one letter per two bars

  Voice lead = Voice::Pluck;
  double leadBrightness = 1.0;
  double leadGain = 0.5;
  bool calmRhythm = false;      // long notes and rests only
  bool busyRhythm = false;      // sixteenths allowed
  Voice harmony = Voice::None;  // joins a third below in the second half
  double echo = 0.2;

  Voice arp = Voice::None;
  std::string arpPattern;  // 16 steps: '0'..'5' a chord tone upwards over two octaves, '.' rest
  double arpGain = 0.2;

  std::string
      bassPattern;  // 16 steps: 'R' root, '3' third, '5' fifth, 'O' octave, '-' tie, '.' rest
  double bassDrive = 0.5;
  double bassGain = 0.5;

  double padGain = 0.15;
  std::string stabPattern;  // 16 steps of brass chord hits
  double stabGain = 0.2;

  std::string kick, snare, hat;  // 16 steps: 'x' hit, 'o' soft, 'O' open hat, '.' none
  double drumGain = 0.5;
  Fill fill = Fill::None;  // in the last bar of every four
  bool crash = false;      // on the first bar of every four

  double loudness = 0.15;  // target RMS of the mix
};

class Song {
 public:
  Song(SongStyle style, int sampleRate);

  // Frames in one loop: a whole number of bars. Zero when the tempo does not divide the sample
  // rate into whole frames (the loop could not be exact).
  std::size_t LoopFrames() const;
  // The stereo loop; every tail that runs past the end is wrapped around to the start.
  AudioBuffer Render() const;

 private:
  struct TuneNote {
    int step;    // from the phrase's start, in sixteenths
    int length;  // in sixteenths
    int degree;  // scale degree from the tonic (7 = an octave up)
  };

  std::vector<TuneNote> MakeTune(Rng& rng) const;
  int ChordAt(int bar) const;
  int Pitch(int degree, int chord) const;
  int NearestChordTone(int degree, int chord) const;
  // True when the note is a half step above one of the chord's tones.
  bool GratesOn(int degree, int chord) const;
  std::vector<double> Play(SongStyle::Voice voice, double freq, double gate,
                           double brightness) const;
  long long StepFrame(int bar, int step) const;
  double StepSeconds() const;

  void AddTune(AudioBuffer& leadBus, Rng& rng) const;
  void AddChords(AudioBuffer& mix) const;
  void AddArp(AudioBuffer& mix, Rng& rng) const;
  void AddBass(AudioBuffer& mix, Rng& rng) const;
  void AddDrums(AudioBuffer& mix, Rng& rng) const;
  void AddEcho(AudioBuffer& mix, const AudioBuffer& leadBus) const;

  SongStyle style;
  Instruments ins;
};

}  // namespace soundgen
