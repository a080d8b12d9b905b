// The block texture renderer: interpolation, shading, light expansion and clamping.
#include "scenes/tunnel/tunnel_renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/pictures.h"

namespace {
struct RendererTest : ::testing::Test {
  TunnelGrid grid{};
  ShadeTable shades{};
  BlockLightMask mask{};
  LightBuffer light;
  TextureBlock texture{};
  std::vector<uint32_t> screen = std::vector<uint32_t>(320 * 200, 0xDEADBEEF);

  RendererTest() {
    for (GridPoint& p : grid) p.texture = texture.data();
  }
  GridPoint& point(int row, int column) { return grid[row * TunnelGridColumns + column]; }
  uint32_t pixel(int y, int x) const { return screen[y * 320 + x]; }
  void render() { renderTunnelBlocks(screen.data(), light, shades, grid, mask); }

  // Texel (row r, column c) holds c, or r; level 0 shows the texel value itself.
  void columnTexture() {
    for (int i = 0; i < TextureBlockBytes; ++i) texture[i] = uint8_t(i & 255);
    for (int p = 0; p < 256; ++p) shades[p] = p;
  }
  void rowTexture() {
    for (int i = 0; i < TextureBlockBytes; ++i) texture[i] = uint8_t(i >> 8);
    for (int p = 0; p < 256; ++p) shades[p] = p;
  }
  void setCorners(int u00, int u01, int u10, int u11, int v00 = 0, int v01 = 0, int v10 = 0,
                  int v11 = 0) {
    point(0, 0).u = u00, point(0, 1).u = u01, point(1, 0).u = u10, point(1, 1).u = u11;
    point(0, 0).v = v00, point(0, 1).v = v01, point(1, 0).v = v10, point(1, 1).v = v11;
  }
  // Mask 127 with a top-left shade of 2 (still level 0) is past the fast path's limit.
  void forceClampingPath() {
    mask[0] = 127;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) point(r, c).shade = 2;
  }
  void fillLight(int rows, int columns, LightCell cell) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) light.at(r, c) = cell;
  }
};
}  // namespace

TEST(TunnelWrap, BringsDifferencesIntoRange) {
  struct Case {
    int32_t n, wrapped13, wrapped10;
  } cases[] = {
      {-24480, 96, 96}, {4095, 4095, -1}, {4096, -4096, 0},  {-4097, 4095, -1},
      {511, 511, 511},  {512, 512, -512}, {-513, -513, 511}, {-8192 * 3, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrap13(c.n), c.wrapped13) << c.n;
    EXPECT_EQ(wrap10(c.n), c.wrapped10) << c.n;
  }
}

TEST_F(RendererTest, WorkedExampleCrossesTheSeamTheShortWay) {
  // u 100 to 140 along the top: 1.25 texels per pixel. v 1,530 to -1,530: 96 units of
  // V per pixel after wrap13, from row 126.5 (1,530 * 64 modulo 65,536 = 32,384).
  setCorners(100, 140, 100, 140, 1530, -1530, 1530, -1530);
  columnTexture();
  render();
  for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(0, x), uint32_t((6400 + 320 * x) >> 8)) << x;
  rowTexture();
  render();
  for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(0, x), uint32_t((32384 + 96 * x) >> 8)) << x;
}

TEST_F(RendererTest, InterpolatesDownAndAcrossTheBlock) {
  // dU = 256, eU = 256, ddU = 64: the pair k steps (256 + 64 k) per pixel.
  setCorners(0, 32, 32, 96);
  columnTexture();
  render();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(pixel(y, x), uint32_t((y * 256 + x * (256 + 64 * (y / 2))) >> 8)) << y << "," << x;
}

TEST_F(RendererTest, BrightnessChangesPerTwoByTwoPixels) {
  // dS = 1,024 per two pixels, eS = 512 per two rows: level 2 k + 4 m.
  point(0, 1).shade = 64, point(1, 0).shade = 32, point(1, 1).shade = 96;
  for (int L = 0; L < ShadeLevels; ++L) shades[L * 256] = L;
  render();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(y, x), uint32_t(2 * (y / 2) + 4 * (x / 2)));
}

TEST_F(RendererTest, MaskAndTopLeftShadeChooseThePath) {
  // Blue 200 plus twice a light of 50: 300 carries into green unclamped, 255 clamped.
  struct Case {
    uint32_t mask;
    int shade;
    bool fast;
  } cases[] = {{64, 127, true}, {65, 126, false}, {65, 125, true},
               {0, 127, true},  {127, 0, true},   {127, 2, false}};
  for (const Case& c : cases) {
    for (uint32_t& s : shades) s = 0xC8;
    fillLight(5, 5, 0x32);
    mask[0] = c.mask;
    for (int r = 0; r < 2; ++r)
      for (int col = 0; col < 2; ++col) point(r, col).shade = c.shade;
    render();
    EXPECT_EQ(pixel(0, 0), c.fast ? 0x12Cu : 0x1FFu) << c.mask << " " << c.shade;
    EXPECT_EQ(blockTakesFastPath(c.mask, c.shade), c.fast);
  }
}

TEST_F(RendererTest, ClampingSaturatesEachChannelWithoutSpilling) {
  // Each overflowed channel ends at 255 (blue) or 254/255 (green, red); its carry stays
  // in the lowest bit of the channel above (or the top byte), never further.
  struct Case {
    uint32_t base, cell, expected;
  } cases[] = {
      {0x0000C8, 0x00007F, 0x000001FF}, {0x00C800, 0x007F00, 0x0001FE00},
      {0xC80000, 0x7F0000, 0x01FE0000}, {0xC8C8C8, 0x7F7F7F, 0x01FFFFFF},
      {0x00C8C8, 0x007F7F, 0x0001FFFF}, {0x102030, 0x010203, 0x00122436},
  };
  for (const Case& c : cases) {
    for (uint32_t& s : shades) s = c.base;
    fillLight(5, 5, c.cell);
    forceClampingPath();
    render();
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(pixel(y, x), c.expected) << std::hex << c.base;
  }
}

TEST_F(RendererTest, ClampingMasksNeighbourSumsButNotTheDoubledCell) {
  light.at(0, 0) = 0x010100;
  forceClampingPath();
  render();
  EXPECT_EQ(pixel(0, 0), 0x020200u);
  EXPECT_EQ(pixel(0, 1), 0u);  // 0x010100 guarded loses the low bits of green and red
  EXPECT_EQ(pixel(1, 0), 0u);
  light.at(0, 0) = 0x010100;
  mask[0] = 0;  // the fast path adds the sums unmasked
  render();
  EXPECT_EQ(pixel(0, 1), 0x010100u);
  EXPECT_EQ(pixel(1, 1), 0x010100u);
}
