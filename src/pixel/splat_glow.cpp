#include <algorithm>

#include "pixel/glow_sprites.h"

namespace {
// Positions this far off the screen, and radii this large, draw exactly what the
// clamped values draw (nothing, or the whole window), so clamping keeps the integer
// arithmetic below from overflowing without changing a cell.
constexpr int PositionLimit = 1 << 16;
constexpr int RadiusLimit = 1000;

int roundDownTo4(int v) { return v & ~3; }
int floorDiv4(int v) { return v >> 2; }  // toward minus infinity

// The last profile entry that holds light (-1: none).
int lastLitEntry(const GlowProfile& profile) {
  int last = static_cast<int>(profile.entries.size()) - 1;
  while (last >= 0 && profile.entries[last] == 0) --last;
  return last;
}

// Table entries are floor(0.4406181814 * distance) in half-pixels, so an entry past
// `last` lies farther than (last + 1) / 0.4406181814 half-pixels from the centre; the
// reach adds a few half-pixels to that, so that rounding cannot cut a lit cell.
int litReach(int last) { return static_cast<int>((last + 1) / 0.4406181814) + 8; }
}  // namespace

// The sprite's centre cell reads the centre of a distance table; LightBuffer cell
// (r, c) reads table entry (r + cy, c + cx). Columns are visited in aligned runs of
// four and rows in groups of four that are kept or dropped by their first row alone.
// A kept group's first table row is at least 1, so the linear addressing, which may
// reach two entries left of a row's start, still reads inside the table (the previous
// row's last entries).
void splatGlow(LightBuffer& target, const DistanceTables& distance, const GlowProfile& profile,
               int X, int Y, int R) {
  if (R <= 0) return;  // no row group passes the window test
  X = std::clamp(X, -PositionLimit, PositionLimit);
  Y = std::clamp(Y, -PositionLimit, PositionLimit);
  R = std::min(R, RadiusLimit);

  const int cx = (640 - X) >> 2;
  const int cy = (400 - Y) >> 2;
  const int px = ((-X) & 3) >> 1;
  const int py = ((-Y) & 3) >> 1;
  const int32_t* table = distance.table(py, px);
  if (distance.tables[py * 2 + px].empty()) return;  // tables could not be allocated

  const int firstColumn = std::max(0, 160 - R);
  const int endColumn = std::min(R + 160, 320);
  const int rowAbove = std::max(0, 100 - R);
  const int rowBelow = std::min(R + 100, 196);

  const int start = roundDownTo4(std::max(0, firstColumn - cx) + 1);
  const int end = roundDownTo4(std::min(endColumn - cx, LightBuffer::UsedColumns));
  if (start >= end) return;

  // Only cells within the reach of the profile's last lit entry add anything: the loops
  // visit the window's cells that lie within it (table row a / 4 holds the half-pixel
  // row a = 4 (r + cy) + 2 py + 1, columns likewise about 640 where rows are about
  // 400). The rest of the window adds zero.
  const int last = lastLitEntry(profile);
  if (last < 0) return;
  const int reach = litReach(last);
  const int litTop = floorDiv4(399 - 2 * py - reach) - cy;
  const int litBottom = floorDiv4(399 - 2 * py + reach) + 1 - cy;
  const int litStart = std::max(start, floorDiv4(639 - 2 * px - reach) - cx);
  const int litEnd = std::min(end, floorDiv4(639 - 2 * px + reach) + 2 - cx);
  for (int group = 0; group < LightBuffer::UsedRows / 4; ++group) {
    const int r0 = cy + 4 * group;
    if (!(rowAbove < r0 && r0 < rowBelow)) continue;
    const int first = std::max(4 * group, litTop);
    const int stop = std::min(4 * group + 4, litBottom + 1);
    for (int r = first; r < stop; ++r) {
      const int32_t* source = table + (r + cy) * DistanceTables::Columns;
      LightCell* cells = &target.at(r, 0);
      for (int c = litStart; c < litEnd; ++c) cells[c] += profile.entries[source[c + cx]];
    }
  }
}
