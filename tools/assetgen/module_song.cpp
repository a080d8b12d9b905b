#include "module_song.h"

#include <array>

#include "instrument_synth.h"
#include "pattern_writer.h"

namespace assetgen {
namespace {

enum Channel { Kick, Snare, Hat, Crash, BassChannel, Lead, Echo, Pad1, Pad2, Pad3, ArpChannel, ArpEcho, Sub, Channels };
enum Instrument { iKick = 1, iSnare, iClosedHat, iOpenHat, iCrash, iRiser, iBass, iSub, iLead, iPad, iBell };

struct Chord {
  int root;                 // bass note, octave 2
  std::array<int, 3> pad;   // voicing around C5
  std::array<int, 4> arp;   // bell tones, rising
};

const Chord Am{45, {64, 69, 72}, {69, 72, 76, 81}};
const Chord F{41, {65, 69, 72}, {65, 69, 72, 77}};
const Chord C{48, {64, 67, 72}, {64, 67, 72, 76}};
const Chord G{43, {62, 67, 71}, {62, 67, 71, 74}};
const Chord Fmaj7{41, {64, 69, 72}, {65, 69, 72, 76}};
const Chord Em7{40, {62, 67, 71}, {64, 67, 71, 74}};

using Progression = std::array<Chord, 4>;  // one chord per 16-row bar
const Progression Main{Am, F, C, G};
const Progression Calm{Fmaj7, G, Em7, Am};

using Melody = std::vector<PhraseNote>;

// The theme: two rising arpeggio bars, each answered by a falling one.
const Melody ThemeA = {
    {0, 69, 2}, {2, 72, 2}, {4, 76, 3}, {7, 81, 3}, {10, 79, 2}, {12, 76, 2}, {14, 74, 2},
    {16, 72, 6}, {22, 69, 2}, {24, 72, 2}, {26, 74, 2}, {28, 72, 4},
    {32, 76, 2}, {34, 79, 2}, {36, 84, 3}, {39, 83, 3}, {42, 79, 2}, {44, 76, 2}, {46, 79, 2},
    {48, 74, 6}, {54, 71, 2}, {56, 74, 2}, {58, 76, 6}};
// Its answer an octave of energy higher, for the second half of the tunnel.
const Melody ThemeB = {
    {0, 84, 2}, {2, 83, 2}, {4, 81, 2}, {6, 76, 2}, {8, 81, 4}, {12, 83, 2}, {14, 84, 2},
    {16, 81, 4}, {20, 79, 2}, {22, 77, 2}, {24, 81, 4}, {28, 84, 4},
    {32, 79, 2}, {34, 84, 2}, {36, 88, 4}, {40, 86, 2}, {42, 84, 2}, {44, 83, 2}, {46, 79, 2},
    {48, 83, 4}, {52, 81, 2}, {54, 79, 2}, {56, 83, 4}, {60, 86, 4}};
// Slow lines over the calm progression.
const Melody SlowA = {
    {0, 81, 10}, {10, 79, 2}, {12, 76, 4}, {16, 74, 8}, {24, 71, 4}, {28, 74, 4},
    {32, 76, 10}, {42, 74, 2}, {44, 71, 4}, {48, 72, 6}, {54, 71, 2}, {56, 69, 8}};
const Melody SlowB = {
    {0, 84, 6}, {6, 83, 2}, {8, 81, 8}, {16, 83, 6}, {22, 81, 2}, {24, 79, 8},
    {32, 79, 6}, {38, 81, 2}, {40, 83, 8}, {48, 81, 6}, {54, 83, 2}, {56, 84, 4}, {60, 76, 4}};
// The cadence: a falling line over F, a rising one over G, and a long A over the last
// chord, which fades out before the order ends.
const Melody ThemeEnding = {
    {0, 72, 2}, {2, 69, 2}, {4, 72, 2}, {6, 77, 4}, {10, 76, 2}, {12, 74, 4},
    {16, 74, 4}, {20, 71, 2}, {22, 74, 2}, {24, 79, 4}, {28, 76, 2}, {30, 74, 2},
    {32, 81, 24}};

enum class Drums { None, Ticks, HalfTime, FourFloor, Build, Full, Light, Calm };
enum class Bass { None, Drone, Halves, Eighths, Driving, Sustained };
enum class Arp { None, Sparse, Eighths, Sixteenths };
enum class Fill { None, SnareFill, SnareRoll };

struct OrderPlan {
  Progression chords;
  int padVolume;
  Bass bass;
  Drums drums;
  Arp arp;
  const Melody* lead;
  int leadVolume;
  int crashVolume;  // crash on row 0, 0 for none
  Fill fill;
  bool riser;       // a riser over the second half, into the next order
};

// Orders 0 to 18; 19 and 20 are the ending, written separately.
const OrderPlan Plan[] = {
    {Main, 0, Bass::Drone, Drums::None, Arp::Sparse, nullptr, 0, 0, Fill::None, false},
    {Main, 24, Bass::Drone, Drums::Ticks, Arp::Sparse, nullptr, 0, 0, Fill::None, true},
    {Main, 24, Bass::Halves, Drums::HalfTime, Arp::Eighths, nullptr, 0, 40, Fill::None, false},
    {Main, 24, Bass::Halves, Drums::HalfTime, Arp::Eighths, nullptr, 0, 0, Fill::SnareFill, false},
    {Main, 23, Bass::Eighths, Drums::FourFloor, Arp::Sixteenths, nullptr, 0, 44, Fill::None, false},
    {Main, 23, Bass::Eighths, Drums::FourFloor, Arp::Sixteenths, nullptr, 0, 0, Fill::SnareFill, false},
    {Main, 22, Bass::Eighths, Drums::Build, Arp::Sixteenths, &ThemeA, 44, 48, Fill::None, false},
    {Main, 22, Bass::Eighths, Drums::Build, Arp::Sixteenths, &ThemeA, 48, 0, Fill::SnareRoll, true},
    {Main, 22, Bass::Driving, Drums::Full, Arp::Eighths, &ThemeA, 60, 64, Fill::None, false},
    {Main, 22, Bass::Driving, Drums::Full, Arp::Eighths, &ThemeA, 60, 0, Fill::SnareFill, false},
    {Main, 22, Bass::Driving, Drums::Full, Arp::Sixteenths, &ThemeB, 58, 58, Fill::None, false},
    {Main, 22, Bass::Driving, Drums::Full, Arp::Sixteenths, &ThemeB, 58, 0, Fill::SnareFill, false},
    {Main, 22, Bass::Driving, Drums::Full, Arp::Eighths, &ThemeA, 60, 58, Fill::None, false},
    {Main, 22, Bass::Driving, Drums::Full, Arp::Sixteenths, &ThemeB, 58, 0, Fill::SnareFill, false},
    {Calm, 25, Bass::Sustained, Drums::None, Arp::Eighths, &SlowA, 40, 40, Fill::None, false},
    {Calm, 25, Bass::Sustained, Drums::None, Arp::Eighths, &SlowB, 40, 0, Fill::None, false},
    {Calm, 24, Bass::Sustained, Drums::Calm, Arp::Eighths, &SlowA, 44, 0, Fill::None, false},
    {Calm, 24, Bass::Sustained, Drums::Calm, Arp::Eighths, &SlowB, 44, 0, Fill::SnareFill, true},
    {Main, 23, Bass::Eighths, Drums::Light, Arp::Eighths, &ThemeA, 52, 52, Fill::None, false},
};

void writePad(PatternWriter& w, const Progression& chords, int volume) {
  for (int bar = 0; bar < 4; ++bar)
    for (int voice = 0; voice < 3; ++voice)
      w.note(Pad1 + voice, bar * 16, chords[size_t(bar)].pad[size_t(voice)], iPad, volume);
}

void writeBass(PatternWriter& w, const Progression& chords, Bass style) {
  static const int DrivingOctaves[8] = {0, 0, 12, 0, 0, 12, 0, 12};
  for (int bar = 0; bar < 4; ++bar) {
    const int root = chords[size_t(bar)].root, row0 = bar * 16;
    switch (style) {
      case Bass::None: break;
      case Bass::Drone: w.note(Sub, row0, root - 12, iSub, 14); break;
      case Bass::Sustained: w.note(Sub, row0, root - 12, iSub, 24); break;
      case Bass::Halves:
        w.note(BassChannel, row0, root, iBass, 44);
        w.note(BassChannel, row0 + 8, root, iBass, 38);
        break;
      case Bass::Eighths:
        for (int e = 0; e < 8; ++e) w.note(BassChannel, row0 + 2 * e, root, iBass, e % 2 ? 46 : 38);
        break;
      case Bass::Driving:
        for (int e = 0; e < 8; ++e) w.note(BassChannel, row0 + 2 * e, root + DrivingOctaves[e], iBass, e % 2 ? 52 : 44);
        break;
    }
  }
}

void writeDrums(PatternWriter& w, Drums style) {
  for (int row = 0; row < RowsPerPattern; ++row) {
    const int inBar = row % 16;
    const bool beat = row % 4 == 0, offbeat = row % 4 == 2, backbeat = inBar == 4 || inBar == 12;
    switch (style) {
      case Drums::None: break;
      case Drums::Ticks:
        if (offbeat) w.note(Hat, row, 60, iClosedHat, inBar == 14 ? 26 : 18);
        break;
      case Drums::HalfTime:
        if (inBar == 0 || inBar == 8 || inBar == 10) w.note(Kick, row, 60, iKick, inBar == 10 ? 40 : 52);
        if (offbeat) w.note(Hat, row, 60, iClosedHat, 26);
        break;
      case Drums::FourFloor:
      case Drums::Build:
        if (beat) w.note(Kick, row, 60, iKick, 56);
        if (backbeat) w.note(Snare, row, 60, iSnare, style == Drums::Build ? 54 : 46);
        if (offbeat) w.note(Hat, row, 60, iClosedHat, 32);
        else if (style == Drums::Build && row % 2) w.note(Hat, row, 60, iClosedHat, 16);
        break;
      case Drums::Full:
        if (beat) w.note(Kick, row, 60, iKick, 64);
        if (backbeat) w.note(Snare, row, 60, iSnare, 64);
        if (offbeat) w.note(Hat, row, 60, iOpenHat, 28);
        else if (row % 2) w.note(Hat, row, 60, iClosedHat, row % 4 == 3 ? 20 : 26);
        break;
      case Drums::Light:
        if (beat) w.note(Kick, row, 60, iKick, 50);
        if (backbeat) w.note(Snare, row, 60, iSnare, 46);
        if (offbeat) w.note(Hat, row, 60, iClosedHat, 26);
        break;
      case Drums::Calm:
        if (inBar == 0 || inBar == 10) w.note(Kick, row, 60, iKick, 42);
        if (inBar == 8) w.note(Snare, row, 60, iSnare, 40);
        if (offbeat) w.note(Hat, row, 60, iClosedHat, 18);
        break;
    }
  }
}

void writeArp(PatternWriter& w, const Progression& chords, Arp style) {
  static const int EighthOrder[8] = {0, 1, 2, 3, 2, 1, 2, 3};
  static const int SixteenthOrder[16] = {0, 1, 2, 3, 1, 2, 3, 0, 2, 3, 0, 1, 3, 2, 1, 2};
  for (int bar = 0; bar < 4; ++bar) {
    const std::array<int, 4>& tones = chords[size_t(bar)].arp;
    const int row0 = bar * 16;
    auto bell = [&](int row, int tone, int volume) {
      w.note(ArpChannel, row, tones[size_t(tone)], iBell, volume);
      w.note(ArpEcho, row + 3, tones[size_t(tone)], iBell, volume * 2 / 5);
    };
    switch (style) {
      case Arp::None: break;
      case Arp::Sparse:
        bell(row0, 3, 30);
        bell(row0 + 6, 2, 24);
        if (bar % 2) bell(row0 + 10, 1, 20);
        break;
      case Arp::Eighths:
        for (int e = 0; e < 8; ++e) bell(row0 + 2 * e, EighthOrder[e], e % 2 ? 16 : 20);
        break;
      case Arp::Sixteenths:
        for (int s = 0; s < 16; s += 1)
          w.note(ArpChannel, row0 + s, tones[size_t(SixteenthOrder[s])] + (s % 4 == 0 ? 0 : 12), iBell, s % 4 == 0 ? 20 : 12);
        break;
    }
  }
}

void writeLead(PatternWriter& w, const Melody& melody, int volume) {
  Melody scaled = melody;
  for (PhraseNote& n : scaled) n.volume = volume;
  w.phrase(Lead, iLead, scaled);
  w.phrase(Echo, iLead, scaled, 0, 3, 0.42);
  // Held notes bloom into a gentle vibrato after their first three rows.
  for (const PhraseNote& n : scaled)
    if (n.length >= 6) {
      w.vibrato(Lead, n.row + 3, n.row + n.length - 1, 0x42);
      w.vibrato(Echo, n.row + 6, n.row + n.length + 2, 0x42);
    }
}

void writeFill(PatternWriter& w, Fill fill) {
  switch (fill) {
    case Fill::None: break;
    case Fill::SnareFill: {
      const int rows[] = {56, 58, 60, 61, 62, 63};
      int volume = 38;
      for (int row : rows) {
        w.note(Snare, row, 60, iSnare, volume);
        volume += 5;
      }
      break;
    }
    case Fill::SnareRoll:
      // Eighths, then sixteenths, rising in level; the kick and bass drop out for the last
      // bar and everything but the snare holds its breath for the last four rows.
      for (int row = 32; row < 64; ++row) {
        const bool dense = row >= 48;
        if (!dense && row % 2) continue;
        w.note(Snare, row, 60, iSnare, 22 + (row - 32) * 42 / 31);
        if (dense) {
          w.cut(Kick, row);
          w.cut(BassChannel, row);
        }
      }
      for (int ch : {int(Pad1), int(Pad2), int(Pad3), int(Lead), int(Echo), int(ArpChannel), int(ArpEcho), int(Hat)})
        for (int row = 60; row < 64; ++row) w.cut(ch, row);
      break;
  }
}

S3mPattern planned(const OrderPlan& plan) {
  S3mPattern pattern(Channels);
  PatternWriter w(pattern);
  writePad(w, plan.chords, plan.padVolume);
  if (plan.bass != Bass::Drone && plan.bass != Bass::Sustained) w.cut(Sub, 0);  // the sub sustains until cut
  writeBass(w, plan.chords, plan.bass);
  writeDrums(w, plan.drums);
  writeArp(w, plan.chords, plan.arp);
  if (plan.lead) writeLead(w, *plan.lead, plan.leadVolume);
  if (plan.crashVolume) w.note(Crash, 0, 60, iCrash, plan.crashVolume);
  if (plan.riser) w.note(Crash, 32, 60, iRiser, 44);
  writeFill(w, plan.fill);
  return pattern;
}

// Order 0: the pad swells in bar by bar over the drone.
S3mPattern intro() {
  S3mPattern pattern = planned(Plan[0]);
  PatternWriter w(pattern);
  const int swell[4] = {8, 12, 17, 22};
  for (int bar = 0; bar < 4; ++bar)
    for (int voice = 0; voice < 3; ++voice)
      w.note(Pad1 + voice, bar * 16, Main[size_t(bar)].pad[size_t(voice)], iPad, swell[bar]);
  return pattern;
}

// Order 19, the last the demo plays: F and G under the theme's cadence, then the final A
// minor chord with a crash on row 32, faded out so that it has died away (below -60 dBFS)
// when order 20 begins, the instant the demo ends.
S3mPattern ending() {
  S3mPattern pattern(Channels);
  PatternWriter w(pattern);
  const Chord cadence[2] = {F, G};
  for (int bar = 0; bar < 2; ++bar) {
    const Chord& chord = cadence[bar];
    for (int voice = 0; voice < 3; ++voice) w.note(Pad1 + voice, bar * 16, chord.pad[size_t(voice)], iPad, 24);
    for (int e = 0; e < 8; ++e) w.note(BassChannel, bar * 16 + 2 * e, chord.root, iBass, bar == 1 ? 42 - 2 * e : 40);
  }
  for (int row = 0; row < 32; ++row) {
    if (row % 4 == 0) w.note(Kick, row, 60, iKick, 48 - row / 2);
    if (row % 4 == 2) w.note(Hat, row, 60, iClosedHat, 24 - row / 4);
  }
  for (int row : {24, 26, 28, 29, 30, 31}) w.note(Snare, row, 60, iSnare, 30 + row - 24);
  writeLead(w, ThemeEnding, 52);

  const int last = 32;  // the final chord
  for (int voice = 0; voice < 3; ++voice) w.note(Pad1 + voice, last, Am.pad[size_t(voice)], iPad, 30);
  w.note(Crash, last, 60, iCrash, 44);
  w.note(Kick, last, 60, iKick, 56);
  w.note(BassChannel, last, 33, iBass, 48);
  w.note(Sub, last, 33, iSub, 40);
  w.note(ArpChannel, last, 81, iBell, 30);
  w.note(ArpEcho, last + 3, 76, iBell, 14);
  // Fine slides of two or three steps a row: the held pad and sub fade over about two
  // seconds, the decaying samples (crash, bass, bells) go down with them, and every
  // channel is cut, silent already, four rows before the end.
  for (int ch = 0; ch < Channels; ++ch) {
    const bool held = ch == Pad1 || ch == Pad2 || ch == Pad3 || ch == Sub;
    if (ch != Lead && ch != Echo) w.fadeRows(ch, last + 4, 58, held ? 2 : 3);
    w.cut(ch, 60);
  }
  w.fadeRows(Lead, last + 8, 58, 3);
  w.fadeRows(Echo, last + 11, 58, 3);
  return pattern;
}

// Order 20: the demo ends as it begins. One silent row (a pattern break on row 0) so
// that the position passes order 20; the song ends with it.
S3mPattern endMark() {
  S3mPattern pattern(Channels);
  PatternWriter w(pattern);
  for (int ch = 0; ch < Channels; ++ch) w.cut(ch, 0);
  w.command(0, 0, CmdPatternBreak, 0);
  return pattern;
}

}  // namespace

S3mSong composeSong() {
  S3mSong song;
  song.title = "tarn";
  song.channels = Channels;
  // kick snare hat crash bass lead echo pad1 pad2 pad3 arp arp-echo sub
  song.pan = {7, 6, 10, 8, 7, 7, 3, 3, 8, 12, 11, 4, 7};
  song.initialSpeed = 6;
  song.initialTempo = 125;
  song.masterVolume = 54;
  song.samples = {synthKick(), synthSnare(), synthClosedHat(), synthOpenHat(), synthCrash(), synthRiser(),
                  synthBassPluck(), synthSubBass(), synthLead(), synthPad(), synthBell()};
  song.patterns.push_back(intro());
  for (size_t order = 1; order < sizeof(Plan) / sizeof(Plan[0]); ++order) song.patterns.push_back(planned(Plan[order]));
  song.patterns.push_back(ending());
  song.patterns.push_back(endMark());
  for (size_t p = 0; p < song.patterns.size(); ++p) song.orders.push_back(uint8_t(p));
  return song;
}

std::vector<uint8_t> makeModuleFile() { return encodeS3m(composeSong()); }

}  // namespace assetgen
