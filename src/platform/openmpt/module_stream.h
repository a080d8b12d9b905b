#pragma once
// ModuleStream: renders one module with libopenmpt at 44,100 Hz and remembers, for every
// sample it has rendered, the pattern-order position of the sound at that sample.
//
//   ModuleStream stream;
//   std::string problem = stream.load("pakuri2.s3m");   // "" when it loaded
//   size_t got = stream.render(buffer, 512);            // interleaved 16-bit stereo
//   uint32_t word = stream.positionAt(heardSample);     // what the ear hears there
//
// The position word (base/position_word.h) is the one of scale 256. libopenmpt reports
// order and row only between reads, so the stream reads one sample at a time around each
// row's predicted start (in blocks in between): every row's first sample is known
// exactly, and the fraction comes from the row's length in samples (ticks per row times
// samples per tick at the tempo the row starts with).
//
// A stream that did not load, and every sample past the end of the song, report
// NoPositionWord, whose song time lies beyond the end of the schedule.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/position_word.h"

namespace openmpt {
class module;
}

class ModuleStream {
 public:
  static constexpr int SampleRate = 44100;
  // The largest module file loaded: far beyond any real module (the formats' own limits
  // keep them to a few megabytes of samples), small enough to read in a blink.
  static constexpr size_t MaxFileBytes = size_t(64) << 20;

  ModuleStream();
  ~ModuleStream();
  ModuleStream(const ModuleStream&) = delete;
  ModuleStream& operator=(const ModuleStream&) = delete;

  // Loads the module file (replacing any earlier one). Returns "" or a message naming
  // the file and the reason: it cannot be opened or read, it is larger than
  // MaxFileBytes, libopenmpt refuses it, or it has no orders.
  std::string load(const std::string& path);
  // The same from bytes already in memory; name is used in the message.
  std::string loadFromMemory(const std::vector<uint8_t>& bytes, const std::string& name);
  bool loaded() const { return module_ != nullptr; }

  // For a stream whose sound nobody hears (a capture of frames only): libopenmpt's
  // cheapest mixing, nearest-sample interpolation and no volume ramping, which renders
  // the song several times faster. The rows and the samples they start at are the same;
  // only the sound differs. Lasts until the next load.
  void mixCheaply();

  // Renders up to frames stereo frames; returns the number rendered, 0 at the end of the
  // song (or when nothing is loaded). Frames past the returned count are not touched.
  size_t render(int16_t* interleavedStereo, size_t frames);

  // The position word of the sound at sampleIndex. Samples not rendered yet report the
  // last rendered sample's position (the start position before any), or NoPositionWord
  // once the song has ended.
  uint32_t positionAt(uint64_t sampleIndex) const;

  uint64_t renderedSamples() const { return rendered_; }
  bool ended() const { return ended_; }

 private:
  // One row as it played: its first sample, its expected length and where it is.
  struct RowSpan {
    uint64_t start;
    uint32_t length;
    uint16_t order;
    uint16_t row;
  };

  // Records the row the module is at if it is a new one; true when it was.
  bool noteRow();

  std::unique_ptr<openmpt::module> module_;
  std::vector<RowSpan> rows_;
  uint64_t rendered_ = 0;
  bool ended_ = false;
  bool singleSamples_ = false;  // a row ended inside a block: no more blocks
};
