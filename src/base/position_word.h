#pragma once
// The music's position word, the one thing a music player tells the demo: the order in
// the low 16 bits and, in the high 16, the row multiplied by the player's position scale.
// At scale 256 (the demo's) the high half is row * 256 plus the fraction of the row in
// 1/256 steps; every player keeps its word at that scale and reports it through
// scalePositionWord.
#include <cstdint>

// What a player reports with nothing to play, or once the song is over; its song time
// lies beyond the end of the schedule.
constexpr uint32_t NoPositionWord = 0xFFFFFFFFu;

constexpr uint32_t makePositionWord(unsigned order, unsigned row, unsigned fraction256 = 0) {
  return (order & 0xFFFFu) | (((row * 256u + fraction256) & 0xFFFFu) << 16);
}

constexpr uint32_t positionOrder(uint32_t word) { return word & 0xFFFFu; }
// The high half: the row times the scale.
constexpr uint32_t positionScaledRow(uint32_t word) { return word >> 16; }

// A scale-256 word as a player set to scale reports it: (row * 256 + fraction) * scale
// / 256, truncated, so the row is multiplied by scale and keeps its fraction's share.
// NoPositionWord passes unchanged.
constexpr uint32_t scalePositionWord(uint32_t word256, int scale) {
  if (word256 == NoPositionWord || scale == 256) return word256;
  const uint64_t rows = uint64_t(positionScaledRow(word256)) * uint32_t(scale < 0 ? 0 : scale);
  return positionOrder(word256) | ((uint32_t(rows / 256) & 0xFFFFu) << 16);
}
