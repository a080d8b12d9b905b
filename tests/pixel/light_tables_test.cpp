// Packed colours, the light tables and the carry guard.
#include <gtest/gtest.h>

#include "pixel/light_tables.h"
#include "pixel/packed_color.h"

namespace {
LightCell lightCell(uint32_t red, uint32_t green, uint32_t blue) {
  return (red << 21) + (green << 10) + blue;
}

TEST(LightTables, ConvertLightCellCases) {
  LightTables tables;
  fillLightTables(tables);
  struct Case {
    uint32_t red, green, blue, screen;
  } cases[] = {
      {0, 0, 0, 0x000000},          {19, 19, 9, 0x000000},        // the tails are cut
      {20, 20, 10, 0x010101},       {511, 511, 255, 0x7B7B7B},    // one full sample
      {523, 523, 261, 0x7E7E7E},    {524, 524, 262, 0x7F7F7F},    // saturation starts
      {2044, 2044, 1020, 0x7F7F7F}, {2047, 2047, 1023, 0x7F7F7F}, // four full samples
      {400, 0, 0, 0x600000},        {0, 400, 0, 0x006000},        {0, 0, 200, 0x000060},
  };
  for (const Case& c : cases)
    EXPECT_EQ(convertLightCell(tables, lightCell(c.red, c.green, c.blue)), c.screen)
        << c.red << " " << c.green << " " << c.blue;
}

TEST(PackedColor, AverageKeepsFieldsApart) {
  const PackedColor white = (255u << 20) | (255u << 10) | 255u;
  EXPECT_EQ(packedAverage(white, white, 0), white);
  EXPECT_EQ(packedAverage(0, 0, 14), 3u);
  // A field's low bits shifted into the field below are masked away.
  EXPECT_EQ(packedAverage(0, 1u << 10, 0), 0u);
  EXPECT_EQ(packedAverage(0, 4u << 20, 0), 3u << 20);
}

TEST(CarryGuard, SumsReportEachChannelsCarry) {
  EXPECT_EQ(0xFFFFFFu & CarryGuard, 0xFEFEFFu);
  EXPECT_EQ((0x800000u & CarryGuard) + (0x800000u & CarryGuard), 0x1000000u);  // red
  EXPECT_EQ((0x008000u & CarryGuard) + (0x008000u & CarryGuard), 0x010000u);  // green
  EXPECT_EQ((0x000080u & CarryGuard) + (0x000080u & CarryGuard), 0x000100u);  // blue
}
}  // namespace
