// Helpers for writing notes, phrases and effects into S3M patterns.
#pragma once

#include <vector>

#include "s3m_format.h"

namespace assetgen {

// A note of a phrase: starts at row, lasts length rows, MIDI pitch, volume 0..64.
struct PhraseNote {
  int row;
  int midi;
  int length;
  int volume = 48;
};

class PatternWriter {
 public:
  explicit PatternWriter(S3mPattern& pattern) : pattern_(pattern) {}

  // Rows outside 0..63 are ignored, so phrases may be shifted past the pattern's end.
  void note(int channel, int row, int midi, int instrument, int volume);
  void cut(int channel, int row);  // replaces whatever the cell held
  void volume(int channel, int row, int volume);
  void command(int channel, int row, uint8_t command, uint8_t info);

  // Writes a phrase on a looped instrument. Where a note ends before the next begins it
  // fades out within one row (a fast volume slide) instead of stopping with a click.
  // rowShift delays the whole phrase; volumeScale scales every volume (for echoes).
  void phrase(int channel, int instrument, const std::vector<PhraseNote>& notes, int transpose = 0,
              int rowShift = 0, double volumeScale = 1.0);

  // Vibrato (speed and depth nibbles) on rows first to last, where no other command is set.
  void vibrato(int channel, int firstRow, int lastRow, uint8_t info);

  // Slides the channel's volume down by one step per row from first to last row
  // inclusive (fine slides), for slow fades of sustained notes.
  void fadeRows(int channel, int firstRow, int lastRow, int step);

 private:
  S3mCell* cell(int row, int channel);
  S3mPattern& pattern_;
};

}  // namespace assetgen
