#pragma once
// The sphere scene's persistent picture: 160 x 200 sample cells (one per two screen
// pixels side by side) in rows of 164 cells, with per-block statistics of how much the
// recent samples changed.
//
// A cell is two words. sample: bytes 0..2 blue, green, red (0..254), byte 3 the age in
// frames since the cell last got a colour (0..128). smooth: the colour the screen shows
// (bytes 0..2, 0..252), written only by the post-processing. Columns 160..163 and the
// rows from 200 on stay as the set-up left them (black), so they read as black
// neighbours of the picture's edge cells.
#include <array>
#include <cstdint>
#include <memory>

#include "base/screen.h"

constexpr int GridWidth = ScreenWidth / 2;  // picture columns
constexpr int GridHeight = ScreenHeight;
constexpr int GridStride = 164;  // cells per row
constexpr int GridCells = 65536;
constexpr int GridWords = 2 * GridCells;
constexpr uint32_t BlackOldSample = 0x80000000;  // black, age 128

constexpr int BlockSize = 8;
constexpr int BlocksAcross = 20;
constexpr int BlocksDown = 25;

struct SampleGrid {
  std::unique_ptr<uint32_t[]> words;  // GridWords words, allocated by the set-up

  static int cell(int x, int y) { return GridStride * y + x; }
  uint32_t& sample(int x, int y) { return words[2 * cell(x, y)]; }
  uint32_t& smooth(int x, int y) { return words[2 * cell(x, y) + 1]; }
};

inline int sampleAge(uint32_t sample) { return static_cast<int>(sample >> 24); }
inline uint32_t withAge(uint32_t colour, int age) {
  return (colour & 0x00FFFFFF) | static_cast<uint32_t>(age) << 24;
}

struct BlockStat {
  int32_t errorSum = 0;    // weighted sum of recent colour changes
  int32_t errorCount = 0;  // sum of the weights
  uint8_t blockError = 0;  // errorSum / errorCount as of the last post-processing
};

struct BlockStats {
  BlockStat block[BlocksDown][BlocksAcross];
};

// Priority bonus by blockError: min(i^2, 100).
using ErrorWeightTable = std::array<uint8_t, 256>;
