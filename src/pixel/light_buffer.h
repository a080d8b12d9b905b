#pragma once
// Added light at half the screen's resolution. A LightCell packs blue (bits 0-9),
// green (10-20) and red (21-31); samples add with plain 32-bit addition, no clamping.
#include <array>
#include <cstdint>

using LightCell = uint32_t;

// 101 rows of 168 cells; rows 0..99 and columns 0..159 are used, one cell for each 2x2
// screen pixels. Columns 160..167 and row 100 are never written and read as zero, so
// the 2x2 expansions can read one cell right and one row down from any used cell.
struct LightBuffer {
  static constexpr int Rows = 101;
  static constexpr int Stride = 168;
  static constexpr int UsedRows = 100;
  static constexpr int UsedColumns = 160;

  std::array<LightCell, Rows * Stride> cells{};

  LightCell& at(int row, int column) { return cells[row * Stride + column]; }
  LightCell at(int row, int column) const { return cells[row * Stride + column]; }
};

// Clears bits 8 and 16 of a screen colour, so that sums of guarded colours report the
// carries out of blue, green and red in bits 8, 16 and 24.
constexpr uint32_t CarryGuard = 0xFEFEFF;
