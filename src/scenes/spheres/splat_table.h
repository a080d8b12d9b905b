#pragma once
// Where a new sample spreads: every offset (dx, dy) other than (0, 0) for which
// 4 * sqrt((1.5 dx)^2 + dy^2) is below 24 (a step across counts 1.5 rows), with that
// value rounded as its weight. A splat gives the cell the sample's colour with age
// weight / 2 when its own age is greater.
#include <array>

struct SplatEntry {
  int dx, dy, weight;
};

constexpr int SplatCount = 68;
using SplatTable = std::array<SplatEntry, SplatCount>;

namespace splat_detail {
// One line per (|dx|, |dy|); every sign combination of it is an entry.
constexpr SplatEntry Magnitudes[] = {
    {0, 1, 4},  {1, 0, 6},  {1, 1, 7},  {0, 2, 8},  {1, 2, 10}, {2, 0, 12}, {0, 3, 12},
    {2, 1, 13}, {1, 3, 13}, {2, 2, 14}, {0, 4, 16}, {2, 3, 17}, {1, 4, 17}, {3, 0, 18},
    {3, 1, 18}, {3, 2, 20}, {0, 5, 20}, {2, 4, 20}, {1, 5, 21}, {3, 3, 22}, {2, 5, 23},
};

constexpr SplatTable expand() {
  SplatTable table{};
  int n = 0;
  for (const SplatEntry& m : Magnitudes)
    for (int sx : {1, -1})
      for (int sy : {1, -1}) {
        if ((sx < 0 && m.dx == 0) || (sy < 0 && m.dy == 0)) continue;  // same cell twice
        table[n++] = {sx * m.dx, sy * m.dy, m.weight};
      }
  return table;
}
}  // namespace splat_detail

constexpr SplatTable Splats = splat_detail::expand();
