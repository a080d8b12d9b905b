// Scream Tracker 3 module (S3M) data model and its binary encoding.
//
// Layout written: the 96-byte header, the order list (padded to an even length), the
// instrument and pattern parapointers (offsets / 16), a panning table, then the
// instrument headers, the packed patterns and the sample data, each starting on a
// 16-byte boundary. Samples are 16-bit signed PCM stored unsigned (file format 2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

constexpr int RowsPerPattern = 64;
constexpr uint8_t NoNote = 255;
constexpr uint8_t NoteCut = 254;
constexpr int NoVolume = -1;

// S3M effect letters as command numbers (A = 1).
enum S3mCommand : uint8_t {
  CmdNone = 0,
  CmdSetSpeed = 1,    // A
  CmdPatternBreak = 3, // C: on to the next order after this row
  CmdVolumeSlide = 4, // D
  CmdVibrato = 8,     // H
  CmdRetrigger = 17,  // Q
  CmdSetTempo = 20,   // T
};

// Note byte of a MIDI note number: octave in the high nibble, semitone in the low one;
// MIDI 60 (middle C) is C-4 (0x40), which plays a sample at its C4 speed.
uint8_t s3mNote(int midi);

struct S3mCell {
  uint8_t note = NoNote;
  uint8_t instrument = 0;  // 1-based, 0 = none
  int volume = NoVolume;  // 0..64 or NoVolume
  uint8_t command = CmdNone;
  uint8_t info = 0;
};

struct S3mPattern {
  explicit S3mPattern(int channels) : channels(channels), cells(size_t(channels) * RowsPerPattern) {}
  S3mCell& at(int row, int channel) { return cells[size_t(row) * size_t(channels) + size_t(channel)]; }
  const S3mCell& at(int row, int channel) const { return cells[size_t(row) * size_t(channels) + size_t(channel)]; }
  int channels;
  std::vector<S3mCell> cells;
};

struct S3mSample {
  std::string name;       // up to 27 characters
  std::vector<int16_t> data;
  bool loop = false;
  uint32_t loopStart = 0, loopEnd = 0;  // in sample frames, end exclusive
  uint8_t volume = 64;
  uint32_t c4Speed = 8363;  // playback rate of note C-4, Hz
};

struct S3mSong {
  std::string title;  // up to 27 characters
  int channels = 0;   // 1..16, all used channels
  std::vector<uint8_t> pan;  // per channel, 0 (left) .. 15 (right)
  uint8_t initialSpeed = 6, initialTempo = 125, globalVolume = 64, masterVolume = 48;
  std::vector<uint8_t> orders;  // pattern numbers
  std::vector<S3mSample> samples;
  std::vector<S3mPattern> patterns;
};

// Throws std::invalid_argument naming what cannot be stored.
std::vector<uint8_t> encodeS3m(const S3mSong& song);

}  // namespace assetgen
