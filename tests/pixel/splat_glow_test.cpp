// Distance tables and the placement and clipping of glow sprites.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "pixel/glow_sprites.h"

namespace {
class SplatGlow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    distance = new DistanceTables;
    buildDistanceTables(*distance);
  }
  static void TearDownTestSuite() { delete distance; }

  static DistanceTables* distance;
  std::unique_ptr<LightBuffer> buffer = std::make_unique<LightBuffer>();
  GlowProfile profile;

  void fillProfile(LightCell value) { profile.entries.fill(value); }

  // Sum of the cells outside rows 0..99 and columns 0..159.
  LightCell unusedArea() const {
    LightCell sum = 0;
    for (int r = 0; r < LightBuffer::Rows; ++r)
      for (int c = 0; c < LightBuffer::Stride; ++c)
        if (r >= LightBuffer::UsedRows || c >= LightBuffer::UsedColumns) sum |= buffer->at(r, c);
    return sum;
  }
};
DistanceTables* SplatGlow::distance = nullptr;

// With every profile entry 1, the covered cells are exactly the window after its
// rounding to multiples of four and the test of each row group's first row.
TEST_F(SplatGlow, WindowIsRoundedToRunsAndGroupsOfFour) {
  struct Case {
    int X, Y, R;
    int firstColumn, endColumn, firstRow, endRow;  // endColumn == 0: nothing drawn
  } cases[] = {
      {320, 200, 10, 68, 88, 44, 60},   // centred, small
      {320, 200, 283, 0, 160, 0, 100},  // the largest sprite covers the used area
      {0, 0, 283, 0, 160, 0, 96},       // group 24 starts at table row 196: dropped
      {639, 399, 283, 0, 160, 4, 100},  // group 0 starts at table row 0: dropped
      {316, 192, 1, 76, 80, 48, 52},    // a radius of 1 can still hit one 4x4 block
      {320, 192, 1, 0, 0, 0, 0},       {316, 192, 0, 0, 0, 0, 0},  // radius 0 never draws
      {2000, 200, 283, 0, 0, 0, 0},                                // off the screen
      {-1000, 200, 283, 0, 0, 0, 0},   {320, 1200, 283, 0, 0, 0, 0}, {320, -1200, 283, 0, 0, 0, 0},
  };
  fillProfile(1);
  for (const Case& c : cases) {
    buffer->cells.fill(0);
    splatGlow(*buffer, *distance, profile, c.X, c.Y, c.R);
    for (int r = 0; r < LightBuffer::Rows; ++r)
      for (int col = 0; col < LightBuffer::Stride; ++col) {
        const bool inside =
            r >= c.firstRow && r < c.endRow && col >= c.firstColumn && col < c.endColumn;
        ASSERT_EQ(buffer->at(r, col), inside ? 1u : 0u)
            << "X " << c.X << " Y " << c.Y << " R " << c.R << " cell " << r << "," << col;
      }
  }
}

TEST_F(SplatGlow, PhaseAndOffsetPickTheTableEntry) {
  for (int j = 0; j < 800; ++j) profile.entries[j] = LightCell(j);
  struct Case {
    int X, Y, py, px, cx, cy;  // cell (r, c) reads table cell (r + cy, c + cx)
  } cases[] = {{320, 200, 0, 0, 80, 50}, {322, 200, 0, 1, 79, 50}, {321, 200, 0, 1, 79, 50},
               {323, 200, 0, 0, 79, 50}, {320, 198, 1, 0, 80, 50}, {318, 197, 1, 1, 80, 50},
               {319, 199, 0, 0, 80, 50}, {318, 198, 1, 1, 80, 50}, {316, 196, 0, 0, 81, 51}};
  for (const Case& c : cases) {
    buffer->cells.fill(0);
    splatGlow(*buffer, *distance, profile, c.X, c.Y, 283);
    const int32_t* table = distance->table(c.py, c.px);
    for (int r : {10, 50, 90})
      for (int col : {3, 80, 150})
        ASSERT_EQ(buffer->at(r, col), LightCell(table[(r + c.cy) * 320 + col + c.cx]))
            << c.X << "," << c.Y << " cell " << r << "," << col;
  }
}

TEST(SplatGlowWithoutTables, DrawsNothing) {
  DistanceTables empty;  // as left when the tables could not be allocated
  GlowProfile profile;
  profile.entries.fill(1);
  auto buffer = std::make_unique<LightBuffer>();
  splatGlow(*buffer, empty, profile, 320, 200, 283);
  for (LightCell c : buffer->cells) ASSERT_EQ(c, 0u);
}
}  // namespace
