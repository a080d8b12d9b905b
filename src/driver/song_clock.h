#pragma once
// The demo has no clock of its own: song time is the music's pattern-order position.
#include <cstdint>

// Position word: order in the low 16 bits; row * 256 plus the fraction of the row
// (1/256 steps) in the high 16 bits.
constexpr uint32_t makePositionWord(unsigned order, unsigned row, unsigned fraction256 = 0) {
  return (order & 0xFFFFu) | (((row * 256u + fraction256) & 0xFFFFu) << 16);
}

// SongTime = order + row / 64 (64 rows to a pattern), with 1/256-row resolution.
double songTimeFromPosition(uint32_t positionWord);
