#include <algorithm>
#include <cmath>
#include <new>

#include "pixel/glow_sprites.h"
#include "pixel/pixel_steps.h"

namespace {
// The first and last of `count` positions whose index is at most v, for every v: the
// indices fall towards the centre and rise beyond it, so those positions are one run,
// which narrows as v falls.
template <typename Set>
void litRuns(const int32_t* index, int count, Set set) {
  int first = 0, last = count - 1;
  for (int v = DistanceTables::MaxIndex; v >= 0; --v) {
    while (first < count && index[first] > v) ++first;
    while (last >= 0 && index[last] > v) --last;
    set(v, first, last);
  }
}

// A row's least index is at the column nearest the centre (159 or 160, whichever the
// phase puts nearer), a column's at row 99 or 100: the index grows with the distance
// along a row or column.
void findLitBoxes(DistanceTables& distance) {
  constexpr int Rows = DistanceTables::Rows, Columns = DistanceTables::Columns;
  for (int t = 0; t < 4; ++t) {
    const int32_t* table = distance.tables[t].data();
    auto& boxes = distance.litBoxes[t];
    int32_t rowIndex[Rows], columnIndex[Columns];
    for (int row = 0; row < Rows; ++row)
      rowIndex[row] = std::min(table[row * Columns + 159], table[row * Columns + 160]);
    for (int column = 0; column < Columns; ++column)
      columnIndex[column] = std::min(table[99 * Columns + column], table[100 * Columns + column]);
    litRuns(rowIndex, Rows, [&boxes](int v, int first, int last) {
      boxes[v].firstRow = static_cast<int16_t>(first);
      boxes[v].lastRow = static_cast<int16_t>(last);
    });
    litRuns(columnIndex, Columns, [&boxes](int v, int first, int last) {
      boxes[v].firstColumn = static_cast<int16_t>(first);
      boxes[v].lastColumn = static_cast<int16_t>(last);
    });
  }
}
}  // namespace

// Each half-pixel sample point (a, b), both odd, lands in the table of its phase
// (bit 1 of a and of b) at row a / 4, column b / 4; the value is the glow profile
// index for its distance from the screen centre (400, 640).
void buildDistanceTables(DistanceTables& distance) {
  try {
    for (auto& table : distance.tables)
      table.assign(DistanceTables::Rows * DistanceTables::Columns, 0);
  } catch (const std::bad_alloc&) {
    // Without the tables no glow can be drawn; splatGlow then draws nothing.
    for (auto& table : distance.tables) std::vector<int32_t>().swap(table);
    return;
  }
  pixelSteps().fillDistanceTables(distance);
  findLitBoxes(distance);
}

void fillDistanceTablesPortable(DistanceTables& distance) {
  for (auto& bytes : distance.byteTables) std::vector<uint8_t>().swap(bytes);
  for (int a = 1; a < 800; a += 2) {
    const double dy = a - 400;
    for (int b = 1; b < 1280; b += 2) {
      const double dx = b - 640;
      const int py = (a >> 1) & 1, px = (b >> 1) & 1;
      distance.tables[py * 2 + px][(a / 4) * DistanceTables::Columns + b / 4] =
          // The distance is positive, so truncation is the floor (and needs no call).
          static_cast<int32_t>(0.4406181814 * std::sqrt(dy * dy + dx * dx));
    }
  }
}
