#include <algorithm>

#include "pixel/glow_sprites.h"
#include "pixel/pixel_steps.h"

namespace {
// Positions this far off the screen, and radii this large, draw exactly what the
// clamped values draw (nothing, or the whole window), so clamping keeps the integer
// arithmetic below from overflowing without changing a cell.
constexpr int PositionLimit = 1 << 16;
constexpr int RadiusLimit = 1000;

int roundDownTo4(int v) { return v & ~3; }
int floorDiv4(int v) { return v >> 2; }  // toward minus infinity

}  // namespace

int lastLitEntryPortable(const GlowProfile& profile) {
  int last = static_cast<int>(profile.entries.size()) - 1;
  while (last >= 0 && profile.entries[last] == 0) --last;
  return last;
}

void splatAreaPortable(LightBuffer& target, const DistanceTables& distance, int table,
                       const GlowProfile& profile, int /*last*/, const SplatArea& area) {
  // A copy: the cells' stores could otherwise alias the bounds, which then would be read
  // again for every cell.
  const SplatArea a = area;
  const int32_t* indices = distance.tables[table].data();
  for (int r = a.firstRow; r < a.endRow; ++r) {
    const int32_t* source = indices + (r + a.cy) * DistanceTables::Columns + a.cx;
    LightCell* cells = &target.at(r, 0);
    for (int c = a.firstColumn; c < a.endColumn; ++c) cells[c] += profile.entries[source[c]];
  }
}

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
  if (distance.tables[py * 2 + px].empty()) return;  // tables could not be allocated

  const int firstColumn = std::max(0, 160 - R);
  const int endColumn = std::min(R + 160, 320);
  const int rowAbove = std::max(0, 100 - R);
  const int rowBelow = std::min(R + 100, 196);

  const int start = roundDownTo4(std::max(0, firstColumn - cx) + 1);
  const int end = roundDownTo4(std::min(endColumn - cx, LightBuffer::UsedColumns));
  if (start >= end) return;

  const PixelSteps& steps = pixelSteps();
  const int last = steps.lastLitEntry(profile);
  if (last < 0) return;

  // Only cells whose table index is at most `last` add anything: the area holds the
  // window's cells in the table's box of those indices (all of the window for a profile
  // lit beyond every index). A cell that reads the previous table row's last two entries
  // (its table column below 0) lies one row below them; it can be lit only when the box
  // reaches those columns. The rest of the window adds zero.
  DistanceTables::Box box = {0, DistanceTables::Rows, -2, DistanceTables::Columns};
  if (last <= DistanceTables::MaxIndex) {
    box = distance.litBoxes[py * 2 + px][last];
    if (box.lastColumn >= DistanceTables::Columns - 2) {
      box.firstColumn = -2;
      box.lastRow = static_cast<int16_t>(box.lastRow + 1);
    }
  }
  // Group g is kept when rowAbove < cy + 4 g < rowBelow, i.e. for g from
  // floor((rowAbove - cy) / 4) + 1 to floor((rowBelow - cy - 1) / 4).
  const int firstGroup = std::max(0, floorDiv4(rowAbove - cy) + 1);
  const int lastGroup = std::min(LightBuffer::UsedRows / 4 - 1, floorDiv4(rowBelow - cy - 1));
  if (firstGroup > lastGroup) return;
  SplatArea area;
  area.firstRow = std::max(4 * firstGroup, box.firstRow - cy);
  area.endRow = std::min(4 * lastGroup + 4, box.lastRow + 1 - cy);
  area.firstColumn = std::max(start, box.firstColumn - cx);
  area.endColumn = std::min(end, box.lastColumn + 1 - cx);
  area.cx = cx;
  area.cy = cy;
  if (area.firstRow >= area.endRow || area.firstColumn >= area.endColumn) return;

  steps.splatArea(target, distance, py * 2 + px, profile, last, area);
}
