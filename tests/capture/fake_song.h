#pragma once
// A made-up song for the capture's tests: every row lasts RowSamples samples, orders have
// 64 rows, and each sample's value is its own index, so a test can tell which stretch
// of the song it was given.
#include <algorithm>
#include <cstdint>

#include "base/song_clock.h"
#include "song_timeline.h"

class FakeSong : public SongTimeline {
 public:
  static constexpr uint64_t RowSamples = 441;  // 100 rows a second
  explicit FakeSong(uint64_t lengthSamples = ~uint64_t(0)) : length_(lengthSamples) {}

  size_t render(int16_t* out, size_t frames) override {
    const size_t n = size_t(std::min<uint64_t>(frames, length_ - rendered_));
    for (size_t i = 0; i < n; ++i) {
      out[2 * i] = leftAt(rendered_ + i);
      out[2 * i + 1] = int16_t(-leftAt(rendered_ + i));
    }
    rendered_ += n;
    return n;
  }
  uint32_t positionAt(uint64_t sample) const override {
    const uint64_t row = sample / RowSamples;
    const unsigned fraction = unsigned((sample % RowSamples) * 256 / RowSamples);
    return makePositionWord(unsigned(row / 64), unsigned(row % 64), fraction);
  }
  static int16_t leftAt(uint64_t sample) { return int16_t(sample & 0x7FFF); }

  // The song time at a sample, as the capture computes it.
  double songTimeAt(uint64_t sample) const { return songTimeFromPosition(positionAt(sample)); }

 private:
  uint64_t length_;
  uint64_t rendered_ = 0;
};
