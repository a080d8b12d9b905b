// Distance tables and the placement and clipping of glow sprites.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "pixel/glow_sprites.h"
#include "pixel/simd_level.h"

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

TEST_F(SplatGlow, DistanceTablesHoldTheProfileIndexOfEachSamplePoint) {
  int largest = 0;
  for (int py = 0; py < 2; ++py)
    for (int px = 0; px < 2; ++px) {
      const int32_t* table = distance->table(py, px);
      for (int row = 0; row < 200; ++row)
        for (int column = 0; column < 320; ++column) {
          const double dy = 4 * (row - 100) + 1 + 2 * py, dx = 4 * (column - 160) + 1 + 2 * px;
          const int expected = int(std::floor(0.4406181814 * std::sqrt(dy * dy + dx * dx)));
          ASSERT_EQ(table[row * 320 + column], expected) << py << px << " " << row << " " << column;
          largest = std::max(largest, expected);
        }
    }
  EXPECT_EQ(largest, 331);
}

// Every vector level builds the same tables and boxes; byte copies, where a level makes
// them, hold the indices clamped to 255.
TEST_F(SplatGlow, EveryLevelBuildsTheSameTables) {
  const SimdLevel before = simdLevel();
  for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Simd128, SimdLevel::Avx2, SimdLevel::Avx512}) {
    setSimdLevel(level);
    auto built = std::make_unique<DistanceTables>();
    buildDistanceTables(*built);
    for (int t = 0; t < 4; ++t) {
      EXPECT_TRUE(built->tables[t] == distance->tables[t]) << t << " " << simdLevelName(level);
      const std::vector<uint8_t>& bytes = built->byteTables[t];
      bool clamped = bytes.empty() || bytes.size() == built->tables[t].size();
      for (size_t i = 0; clamped && i < bytes.size(); ++i)
        clamped = bytes[i] == std::min(built->tables[t][i], 255);
      EXPECT_TRUE(clamped) << t << " " << simdLevelName(level);
      EXPECT_EQ(0, std::memcmp(&built->litBoxes[t], &distance->litBoxes[t],
                               sizeof built->litBoxes[t]))
          << t << " " << simdLevelName(level);
    }
  }
  setSimdLevel(before);
}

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
      {320, 192, 1, 0, 0, 0, 0},
      {316, 192, 0, 0, 0, 0, 0},        // radius 0 never draws
      {2000, 200, 283, 0, 0, 0, 0},     // off the screen
      {-1000, 200, 283, 0, 0, 0, 0},
      {320, 1200, 283, 0, 0, 0, 0},
      {320, -1200, 283, 0, 0, 0, 0},
  };
  fillProfile(1);
  for (const Case& c : cases) {
    buffer->cells.fill(0);
    splatGlow(*buffer, *distance, profile, c.X, c.Y, c.R);
    for (int r = 0; r < LightBuffer::Rows; ++r)
      for (int col = 0; col < LightBuffer::Stride; ++col) {
        const bool inside = r >= c.firstRow && r < c.endRow && col >= c.firstColumn &&
                            col < c.endColumn;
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

// The table is addressed linearly: when the column rounding reaches two entries left
// of a table row, the entries read are the previous row's last two. A drawn group's
// first table row is at least 1, so this never reads before the table.
TEST_F(SplatGlow, LinearAddressingReadsThePreviousRowsEnd) {
  for (int j = 0; j < 800; ++j) profile.entries[j] = LightCell(j);
  splatGlow(*buffer, *distance, profile, 645, 396, 283);  // cx = -2, cy = 1, phase (0, 1)
  const int32_t* table = distance->table(0, 1);
  EXPECT_EQ(buffer->at(0, 0), LightCell(table[318]));  // table row 0, column 318
  EXPECT_EQ(buffer->at(0, 1), LightCell(table[319]));
  EXPECT_EQ(buffer->at(0, 2), LightCell(table[320]));  // table row 1, column 0
  EXPECT_EQ(buffer->at(1, 0), LightCell(table[638]));
}

TEST_F(SplatGlow, NeverWritesOutsideTheUsedArea) {
  fillProfile(1);
  for (int R : {1, 3, 40, 97, 161, 283, 1000})
    for (int X = -700; X <= 1400; X += 23)
      for (int Y = -450; Y <= 850; Y += 29) splatGlow(*buffer, *distance, profile, X, Y, R);
  EXPECT_EQ(unusedArea(), 0u);
  // Positions and radii far outside any window are safe too.
  for (int v : {INT_MIN, -65537, 65537, INT_MAX}) {
    splatGlow(*buffer, *distance, profile, v, 200, 283);
    splatGlow(*buffer, *distance, profile, 320, v, 283);
    splatGlow(*buffer, *distance, profile, 320, 200, v);
  }
  EXPECT_EQ(unusedArea(), 0u);
}

// A sprite visits only the cells near enough for its profile's lit entries: whatever the
// last lit entry, it adds what the whole window adds (a profile also lit at entry 799,
// which no table index reaches, takes the whole window), at the buffer's edges and where
// the linear addressing reads the previous table row's end too.
TEST_F(SplatGlow, OnlyCellsBeyondTheLitEntriesAreLeftOut) {
  const SimdLevel before = simdLevel();
  auto whole = std::make_unique<LightBuffer>();
  for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Avx512}) {
    setSimdLevel(level);
    for (int last = 0; last <= 331; ++last) {
      profile.entries.fill(0);
      for (int j = 0; j <= last; ++j) profile.entries[j] = LightCell(j + 1);
      buffer->cells.fill(0);
      whole->cells.fill(0);
      for (int X : {-201, 0, 3, 318, 321, 645, 639, 830})
        for (int Y : {-150, 0, 2, 197, 200, 396, 399, 530}) {
          splatGlow(*buffer, *distance, profile, X, Y, 283);
          profile.entries[799] = 1;
          splatGlow(*whole, *distance, profile, X, Y, 283);
          profile.entries[799] = 0;
        }
      ASSERT_TRUE(buffer->cells == whole->cells) << "last lit " << last << ", "
                                                 << simdLevelName(level);
    }
  }
  setSimdLevel(before);
}

// Every vector level adds exactly what the portable loop adds, also where the sums wrap,
// where the window is cut by the buffer's edges, where the linear addressing reads the
// previous table row, and for profiles lit up to the entries where the byte look-ups
// change (63/64, 127/128, 191/192) or give way to the full tables (254/255), or with one
// lit entry far beyond the others (the table's indices reach 331).
TEST_F(SplatGlow, EveryLevelAddsTheSameCells) {
  struct Case {
    int litUpTo, alsoLit;  // entries 0..litUpTo, and entry alsoLit
  } cases[] = {{0, 0},     {63, 63},   {64, 64},   {127, 127}, {128, 128}, {191, 191},
               {192, 192}, {249, 249}, {254, 254}, {255, 255}, {100, 300}, {100, 331},
               {100, 799}};
  const SimdLevel before = simdLevel();
  for (const Case& c : cases) {
    profile.entries.fill(0);
    for (int j = 0; j <= c.litUpTo; ++j) profile.entries[j] = LightCell(j + 1) * 0x9E3779B1u;
    profile.entries[c.alsoLit] = 0xFFFFFFFFu;
    std::unique_ptr<LightBuffer> expected;
    for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Simd128, SimdLevel::Avx2, SimdLevel::Avx512}) {
      setSimdLevel(level);
      buffer->cells.fill(0xFFFFFF00u);
      for (int R : {1, 40, 283})
        for (int X = -300; X <= 940; X += 31)
          for (int Y = -250; Y <= 650; Y += 37) splatGlow(*buffer, *distance, profile, X, Y, R);
      splatGlow(*buffer, *distance, profile, 645, 396, 283);
      if (!expected) {
        expected = std::make_unique<LightBuffer>(*buffer);
        continue;
      }
      EXPECT_TRUE(buffer->cells == expected->cells)
          << "lit to " << c.litUpTo << " and " << c.alsoLit << ", " << simdLevelName(level);
    }
  }
  setSimdLevel(before);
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
