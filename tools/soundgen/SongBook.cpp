/*
 * Holds the settings of six background pieces as plain data. Each builder starts from the
 * SongStyle defaults, overrides what its piece needs and returns the result by value; All pairs
 * the results with output paths, and main renders and writes them in that order. A tempo has to
 * give whole frames per loop or main stops with an error: at 44100 frames a second and 120 bpm, a
 * four-beat bar is 88200 frames.
 */
#include "SongBook.h"

namespace soundgen {

namespace {

using Scale = SongStyle::Scale;
using Voice = SongStyle::Voice;
using Fill = SongStyle::Fill;

// The main screen: cheerful and light, to idle by. C major, I-V-vi-IV.
SongStyle Main() {
  SongStyle s;
  s.title = "BGM_Main";
  s.bpm = 120;
  s.bars = 16;
  s.tonic = 72;
  s.scale = Scale::Major;
  s.chords = {0, 4, 5, 3};
  // Eight letters of two bars each fill the 16 bars: B is heard in bars 5-6 and 13-14, and C only
  // in the closing 15-16.
  s.phrases = "AABAAABC";
  s.lead = Voice::Pluck;
  s.leadBrightness = 1.3;
  s.leadGain = 0.55;
  s.harmony = Voice::Mallet;
  s.echo = 0.18;
  s.arp = Voice::Mallet;
  s.arpPattern = "0.2.1.2.0.2.1.2.";
  s.arpGain = 0.22;
  s.bassPattern = "R-..R.5.R-..O.5.";
  s.bassDrive = 0.3;
  s.bassGain = 0.45;
  s.padGain = 0.07;
  s.kick = "x.......x.......";
  s.snare = "....o.......o...";
  s.hat = "..x...x...x...x.";
  s.drumGain = 0.35;
  s.loudness = 0.14;
  return s;
}

// The level map: adventurous, a march under horns. D minor, i-VI-III-VII then i-VI-iv-V.
SongStyle FuBen() {
  SongStyle s;
  s.title = "BGM_FuBen";
  s.bpm = 112;
  s.bars = 16;
  s.tonic = 62;
  s.scale = Scale::Minor;
  s.chords = {0, 5, 2, 6, 0, 5, 3, 4};
  // Against the eight chords above, A always falls on degrees 0 and 5 (bars 1-2, 5-6, 9-10 and
  // 13-14), while C and D both take the 3, 4 ending.
  s.phrases = "ABACABAD";
  s.lead = Voice::Brass;
  s.leadBrightness = 1.0;
  s.leadGain = 0.45;
  s.harmony = Voice::Brass;
  s.echo = 0.15;
  s.arp = Voice::Pluck;
  s.arpPattern = "0.1.2.3.4.3.2.1.";
  s.arpGain = 0.18;
  s.bassPattern = "R-....R.R-....5.";
  s.bassDrive = 0.4;
  s.bassGain = 0.5;
  s.padGain = 0.12;
  s.kick = "x.......x..x....";
  s.snare = "....x.......x.oo";
  s.hat = "x.o.x.o.x.o.x.o.";
  s.drumGain = 0.4;
  s.fill = Fill::SnareRoll;
  s.loudness = 0.15;
  return s;
}

// The formation window: calm and thoughtful, a clock ticking under soft bells. A minor.
SongStyle BuZheng() {
  SongStyle s;
  s.title = "BGM_BuZheng";
  s.bpm = 84;
  s.bars = 12;
  s.tonic = 69;
  s.scale = Scale::Minor;
  s.chords = {0, 5, 2, 6};
  s.phrases = "ABACAB";
  s.lead = Voice::Bell;
  s.leadBrightness = 1.0;
  s.leadGain = 0.4;
  s.calmRhythm = true;
  s.echo = 0.25;
  s.arp = Voice::Mallet;
  s.arpPattern = "0..2..1.3..2..1.";
  s.arpGain = 0.16;
  // The root is held for eight steps, then six, and the fifth for two; at 84 bpm eight steps last
  // about 1.43 seconds.
  s.bassPattern = "R-------R-----5-";
  s.bassDrive = 0.1;
  s.bassGain = 0.4;
  s.padGain = 0.16;
  s.kick = "x..........x....";
  s.hat = "xoxoxoxoxoxoxoxo";
  s.drumGain = 0.22;
  s.loudness = 0.11;
  return s;
}

// Battle, first tier: driving eighths. E minor.
SongStyle Level1() {
  SongStyle s;
  s.title = "Level1";
  s.bpm = 135;
  s.bars = 16;
  s.tonic = 64;
  s.scale = Scale::Minor;
  s.chords = {0, 5, 6, 0, 0, 5, 6, 4};
  s.phrases = "AABAAABC";
  s.lead = Voice::Brass;
  s.leadBrightness = 1.2;
  s.leadGain = 0.42;
  s.echo = 0.15;
  s.arp = Voice::Pluck;
  s.arpPattern = "0.2.0.2.0.2.0.2.";
  s.arpGain = 0.14;
  s.bassPattern = "R.R.R.R.R.R.R.5.";
  s.bassDrive = 0.7;
  s.bassGain = 0.5;
  s.padGain = 0.08;
  s.kick = "x.......x.......";
  s.snare = "....x.......x...";
  s.hat = "x.x.x.x.x.x.x.x.";
  s.drumGain = 0.45;
  s.fill = Fill::SnareRoll;
  // Crashes fall on bars 1, 5, 9 and 13, where the chord list is back on degree 0.
  s.crash = true;
  s.loudness = 0.15;
  return s;
}

// Battle, second tier: galloping bass, brass stabs, sixteenth hats. G minor.
SongStyle Level2() {
  SongStyle s;
  s.title = "Level2";
  s.bpm = 140;
  s.bars = 16;
  s.tonic = 67;
  s.scale = Scale::Minor;
  s.chords = {0, 3, 5, 4};
  s.phrases = "ABACABAD";
  s.lead = Voice::Lead;
  s.leadBrightness = 1.3;
  s.leadGain = 0.4;
  s.busyRhythm = true;
  s.harmony = Voice::Lead;
  s.echo = 0.18;
  // Each beat opens with a hit, a rest and then two sixteenths, which makes the gallop; the last
  // pair moves to the fifth and octave.
  s.bassPattern = "R.RRR.RRR.RRR.5O";
  s.bassDrive = 0.9;
  s.bassGain = 0.5;
  s.padGain = 0.08;
  s.stabPattern = "x.....x.....x...";
  s.stabGain = 0.12;
  s.kick = "x.....x.x.......";
  s.snare = "....x.......x...";
  s.hat = "xoxoxoxoxoxoxoxO";
  s.drumGain = 0.5;
  s.fill = Fill::Toms;
  s.crash = true;
  s.loudness = 0.16;
  return s;
}

// Battle, top tier: double kick, sixteenth bass, horns over a lead. C minor.
SongStyle Level3() {
  SongStyle s;
  s.title = "Level3";
  s.bpm = 150;
  s.bars = 20;
  s.tonic = 72;
  s.scale = Scale::Minor;
  s.chords = {0, 5, 3, 4};
  s.phrases = "AABACCAB";
  s.lead = Voice::Brass;
  s.leadBrightness = 1.5;
  s.leadGain = 0.42;
  s.busyRhythm = true;
  s.harmony = Voice::Lead;
  s.echo = 0.15;
  s.arp = Voice::Lead;
  // A chord has three tones per octave, so 3 is the root again and 4 the third above it; the
  // eight-step climb and fall runs twice a bar.
  s.arpPattern = "0123432101234321";
  s.arpGain = 0.08;
  s.bassPattern = "RRRRRRRORRRRRR5O";
  s.bassDrive = 1.1;
  s.bassGain = 0.45;
  s.padGain = 0.07;
  s.stabPattern = "x..x..x.....x...";
  s.stabGain = 0.12;
  s.kick = "x.x...x.x.x...x.";
  s.snare = "....x.......x...";
  s.hat = "xoxoxoxoxoxoxoxo";
  s.drumGain = 0.55;
  s.fill = Fill::Toms;
  s.crash = true;
  s.loudness = 0.17;
  return s;
}

}  // namespace

// The folders used here, BGM and BGM/Level, are created by main before the songs are written.
std::vector<SongBook::Entry> SongBook::All() {
  return {
      {"BGM/BGM_Main.ogg", Main()},       {"BGM/BGM_FuBen.ogg", FuBen()},
      {"BGM/BGM_BuZheng.ogg", BuZheng()}, {"BGM/Level/Level1.ogg", Level1()},
      {"BGM/Level/Level2.ogg", Level2()}, {"BGM/Level/Level3.ogg", Level3()},
  };
}

}  // namespace soundgen
