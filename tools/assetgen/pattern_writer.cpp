/*
 * Writes notes, phrases and effects into the cells of one S3M pattern, which the writer only
 * references, so the pattern must outlive it. Writes go through cell(), whose null result makes an
 * out-of-range row a no-op; the channel is not checked. A later write replaces the same fields,
 * but vibrato fills only cells without a command, so it belongs after the other effects.
 */
#include "pattern_writer.h"

#include "fixed_math.h"

namespace assetgen {

S3mCell* PatternWriter::cell(int row, int channel) {
  if (row < 0 || row >= RowsPerPattern) return nullptr;
  return &pattern_.at(row, channel);
}

void PatternWriter::note(int channel, int row, int midi, int instrument, int volume) {
  if (S3mCell* c = cell(row, channel)) {
    c->note = s3mNote(midi);
    c->instrument = uint8_t(instrument);
    c->volume = volume;
  }
}

void PatternWriter::cut(int channel, int row) {
  if (S3mCell* c = cell(row, channel)) *c = S3mCell{NoteCut, 0, NoVolume, CmdNone, 0};
}

void PatternWriter::volume(int channel, int row, int volume) {
  if (S3mCell* c = cell(row, channel)) c->volume = volume;
}

void PatternWriter::command(int channel, int row, uint8_t command, uint8_t info) {
  if (S3mCell* c = cell(row, channel)) {
    c->command = command;
    c->info = info;
  }
}

void PatternWriter::phrase(int channel, int instrument, const std::vector<PhraseNote>& notes, int transpose,
                           int rowShift, double volumeScale) {
  for (size_t i = 0; i < notes.size(); ++i) {
    const PhraseNote& n = notes[i];
    const int start = n.row + rowShift;
    const int volume = int(roundToLong(n.volume * volumeScale));
    note(channel, start, n.midi + transpose, instrument, volume > 64 ? 64 : volume);
    const int end = start + n.length;
    // Only the next element is compared, so notes must be in row order. A note at row 4 with
    // length 4 gets its fade on row 8, unless the next note starts there.
    const bool followed = i + 1 < notes.size() && notes[i + 1].row + rowShift == end;
    if (!followed) command(channel, end, CmdVolumeSlide, 0x0F);
  }
}

void PatternWriter::vibrato(int channel, int firstRow, int lastRow, uint8_t info) {
  for (int row = firstRow; row <= lastRow; ++row)
    if (S3mCell* c = cell(row, channel))
      if (c->command == CmdNone) command(channel, row, CmdVibrato, info);
}

void PatternWriter::fadeRows(int channel, int firstRow, int lastRow, int step) {
  // A high nibble of F makes the slide a fine one: step 2 gives 0xF2.
  for (int row = firstRow; row <= lastRow; ++row) command(channel, row, CmdVolumeSlide, uint8_t(0xF0 | (step & 15)));
}

}  // namespace assetgen
