// The shade table: the palette of "tu_uhh.tga" at 32 brightness levels.
#include <gtest/gtest.h>

#include <memory>

#include "scenes/tunnel/tunnel_scene.h"

TEST(TunnelTables, ShadeTableLevelsAndCarryGuard) {
  auto pictures = std::make_unique<Pictures>();
  auto scene = std::make_unique<TunnelScene>();
  Palette& palette = pictures->tuUhhPalette;
  const uint8_t entries[][3] = {{0, 0, 0}, {255, 0, 0}, {0, 0, 200}, {17, 34, 51}};
  for (int c = 0; c < 4; ++c)
    for (int n = 0; n < 3; ++n) palette[3 * c + n] = entries[c][n];
  for (int n = 0; n < 3; ++n) palette[3 * 255 + n] = 255;  // bytes in stored order: B, G, R
  buildTunnelTables(*scene, *pictures);

  for (int c = 0; c < 256; ++c) EXPECT_EQ(scene->shades[c], 0u) << c;  // level 0 black
  struct Case {
    int level, entry;
    uint32_t colour;
  } cases[] = {
      {31, 255, 0x767677},  // 119 in every channel, lowest bits of green and red cleared
      {31, 1, 0x000077},    // byte 0 is blue
      {16, 2, 0x180000},    // trunc(0.125 * 200) = 25, guarded to 24
      {8, 255, 0x060607},   // trunc(0.03125 * 255) = 7
      {20, 3, 0x080603},    // 0.1953125 * (17, 34, 51) = (3.3, 6.6, 9.96)
  };
  for (const Case& c : cases)
    EXPECT_EQ(scene->shades[c.level * 256 + c.entry], c.colour) << c.level << " " << c.entry;
  for (uint32_t entry : scene->shades) ASSERT_EQ(entry & ~CarryGuard, 0u);
}
