// The finale: fade level and tables, the light's conversion and 2x2 composition with
// carry saturation, and whole frames.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scenes/finale/finale_composition.h"
#include "scenes/finale/finale_scene.h"
#include "scenes/finale/finale_tables.h"

namespace {
constexpr int Width = 320, Height = 200;

// gtest builds a new fixture for each test, so no light, palette or screen carries over from one
// test to the next.
class Finale : public ::testing::Test {
 protected:
  FinaleScene scene;
  std::unique_ptr<Lighting> lighting = std::make_unique<Lighting>();
  std::unique_ptr<Pictures> pictures = std::make_unique<Pictures>();
  std::vector<uint32_t> screen = std::vector<uint32_t>(Width * Height, 0);

  void SetUp() override { buildLightTables(*lighting); }

  uint32_t pixel(int x, int y) const { return screen[y * Width + x]; }
  bool lightBufferIsZero() const {
    for (LightCell c : lighting->buffer.cells)
      if (c) return false;
    return true;
  }
  // Composes the converted light over a picture of one guarded colour P.
  void composeOver(uint32_t P) {
    // With P in every entry the picture's indices do not matter, so a pixel is P plus its light.
    scene.finalePalette.fill(P);
    composeFinale(lighting->buffer, scene, *pictures, false, screen.data());
  }
};

// The level is a triangle, 0.3 * (1 - |u - 7.5| / 6), held at 0 outside 1.5 to 13.5: u = 4.5 gives
// 0.3 * 0.5 = 0.15. Its peak is the u at which the schedule restarts the finale at order 19.
TEST_F(Finale, FadeLevel) {
  struct Case {
    float u;
    double level;
  } cases[] = {{0, 0}, {1.5, 0}, {13.5, 0}, {17.5, 0}, {7.5, 0.3}, {4.5, 0.15}, {10.5, 0.15}};
  for (const Case& c : cases) EXPECT_NEAR(finaleFadeLevel(c.u), c.level, 1e-9) << c.u;
  EXPECT_EQ(finaleFadeLevel(7.5f), 0.5 * 0.6);  // exactly the maximum
  EXPECT_LT(finaleFadeLevel(7.4999f), finaleFadeLevel(7.5f));
}

TEST_F(Finale, PaletteAtTheFadeLevelIsCarryGuarded) {
  Palette palette{};
  const uint8_t bytes[][3] = {{10, 100, 255}, {255, 250, 3}, {0, 0, 0}, {255, 255, 255}};
  for (int i = 0; i < 4; ++i)
    for (int b = 0; b < 3; ++b) palette[3 * i + b] = bytes[i][b];
  // Palette bytes come in blue, green, red order and are scaled, then cut to whole numbers: 255 *
  // 0.3 = 76.5 gives 76. The lowest bits of red and green are cleared so that a carry from the
  // channel below can be seen there; blue has no channel below and keeps its 3.
  buildFinalePalette(scene, palette, finaleFadeLevel(7.5f));
  EXPECT_EQ(scene.finalePalette[0], 0x4C1E03u);  // red 76, green 30, blue 3
  EXPECT_EQ(scene.finalePalette[1], 0x004A4Cu);  // green 75 loses its lowest bit
  EXPECT_EQ(scene.finalePalette[2], 0u);
  EXPECT_EQ(scene.finalePalette[3], 0x4C4C4Cu);

  // An entry is half its index in all three channels, with the same two bits cleared: 3 gives 1,
  // so 0x010101 becomes 0x000001, and 255 gives 127, so 0x7E7E7F.
  buildHalfGreyTable(scene);
  EXPECT_EQ(scene.halfGreyTable[0], 0u);
  EXPECT_EQ(scene.halfGreyTable[3], 0x000001u);
  EXPECT_EQ(scene.halfGreyTable[4], 0x020202u);
  EXPECT_EQ(scene.halfGreyTable[255], 0x7E7E7Fu);
}

// A palette of all 255 makes any level above 0 show. The last draw, at the peak, proves that
// drawFinale rebuilds the table for each frame.
TEST_F(Finale, PictureIsDarkOutsideTheFade) {
  pictures->naamake2Palette.fill(255);
  for (float u : {0.0f, 1.5f, 13.5f, 17.5f}) {
    drawFinale(scene, *lighting, *pictures, screen.data(), u);
    for (uint32_t entry : scene.finalePalette) ASSERT_EQ(entry, 0u) << u;
  }
  drawFinale(scene, *lighting, *pictures, screen.data(), 7.5f);
  for (uint32_t entry : scene.finalePalette) ASSERT_EQ(entry, 0x4C4C4Cu);
}

// A cell packs red from bit 21, green from bit 10 and blue from bit 0, with blue on about half the
// scale: 10 there matches 20 in the others. Conversion replaces each cell in place, first to last,
// with a colour whose red and green lowest bits are clear.
TEST_F(Finale, ConversionGuardsEveryUsedCell) {
  LightBuffer& b = lighting->buffer;
  b.at(0, 0) = (20u << 21) + (20u << 10) + 10u;           // converts to 0x010101
  b.at(99, 159) = (2044u << 21) + (2044u << 10) + 1020u;  // converts to 0x7F7F7F
  b.at(50, 80) = (400u << 21);
  convertFinaleLight(*lighting);
  EXPECT_EQ(b.at(0, 0), 0x000001u);
  EXPECT_EQ(b.at(99, 159), 0x7E7E7Fu);
  EXPECT_EQ(b.at(50, 80), 0x600000u);
  EXPECT_EQ(b.at(0, 1), 0u);
}

// The sum is made on whole words, and a set bit 8, 16 or 24 marks a channel that overflowed. For
// green alone, 2 * 0x107E00 + 0x204C00 = 0x414800; bit 16 is set, so green and everything below it
// fill up, giving 0x41FFFF.
TEST_F(Finale, SaturationOfEachChannel) {
  struct Case {
    uint32_t light, picture, pixel;  // pixel (0, 0) = picture + 2 x light
  } cases[] = {
      {0x102030, 0x020204, 0x224264},   // no carry
      {0x7E0000, 0x4C0000, 0x1FFFFFF},  // red overflows: white, bit 24 kept
      {0x7E7E7E, 0x4C4C4C, 0x1FFFFFF},
      {0x107E00, 0x204C00, 0x41FFFF},  // green alone: green and blue full, red + 1
      {0x10107E, 0x10104C, 0x3031FF},  // blue alone: blue full, green + 1
  };
  for (const Case& c : cases) {
    lighting->buffer.at(0, 0) = c.light;
    composeOver(c.picture);
    EXPECT_EQ(pixel(0, 0), c.pixel) << std::hex << c.light << " + " << c.picture;
  }
}

// Cells are at(row, column), each covering 2x2 pixels. The top left pixel adds its cell twice; the
// others add it once plus the cell to the right, below or diagonally below. So (21, 21) gets
// 0x020000 + 0x040404. Past the last row or column the neighbour counts as 0.
TEST_F(Finale, LightIsInterpolatedAgainstZeroAtTheEdges) {
  LightBuffer& b = lighting->buffer;
  const uint32_t P = 0x020202;
  b.at(0, 159) = 0x101010;  // last column
  b.at(99, 0) = 0x202020;   // last row
  b.at(10, 10) = 0x020000;
  b.at(10, 11) = 0x000200;
  b.at(11, 10) = 0x000001;
  b.at(11, 11) = 0x040404;
  composeOver(P);
  struct Case {
    int x, y;
    uint32_t pixel;
  } cases[] = {
      {318, 0, P + 0x202020}, {319, 0, P + 0x101010}, {318, 1, P + 0x101010},
      {319, 1, P + 0x101010}, {0, 198, P + 0x404040}, {0, 199, P + 0x202020},
      {1, 198, P + 0x202020}, {1, 199, P + 0x202020}, {20, 20, P + 0x040000},
      {21, 20, P + 0x020200}, {20, 21, P + 0x020001}, {21, 21, P + 0x060404},
      {19, 19, P + 0x020000}, {22, 22, P + 0x080808},
  };
  for (const Case& c : cases) EXPECT_EQ(pixel(c.x, c.y), c.pixel) << c.x << "," << c.y;
  // Composing also clears the light it has read, so the next frame starts from an empty buffer.
  EXPECT_TRUE(lightBufferIsZero());
}

// The periods 251 and 241 do not divide the 320 pixel row, so an index taken from a neighbouring
// pixel or row shows up. Each picture has its own channel: pixel 300 has indices 49 and 59, giving
// 0x3A31 with grey.
TEST_F(Finale, EachPixelTakesItsOwnPictureIndices) {
  for (int i = 0; i < Width * Height; ++i) {
    pictures->naamake2[i] = uint8_t(i % 251);
    pictures->joulua[i] = uint8_t(i % 241);
  }
  for (uint32_t i = 0; i < 256; ++i) {
    scene.finalePalette[i] = i;                // blue
    scene.halfGreyTable[i] = (i & 0x7E) << 8;  // green
  }
  for (bool withGrey : {false, true}) {
    composeFinale(lighting->buffer, scene, *pictures, withGrey, screen.data());
    for (int i = 0; i < Width * Height; ++i)
      ASSERT_EQ(screen[i], uint32_t(i % 251) | (withGrey ? uint32_t(i % 241 & 0x7E) << 8 : 0u))
          << withGrey << " pixel " << i;
  }
}

TEST_F(Finale, GreyPictureJoinsFromUSevenAndAHalf) {
  // naamake2's palette stays black: the pixels are the light, and the grey on top.
  auto frameAt = [&](float u, uint8_t grey) {
    pictures->joulua.fill(grey);
    drawFinale(scene, *lighting, *pictures, screen.data(), u);
    // Returns a copy, so the next draw does not overwrite the frame being compared.
    return screen;
  };
  // Equal frames also require that drawing the same u twice gives the same light.
  EXPECT_EQ(frameAt(7.4999f, 0), frameAt(7.4999f, 200));
  const std::vector<uint32_t> dark = frameAt(7.5f, 0), grey = frameAt(7.5f, 200);
  for (int i = 0; i < Width * Height; ++i) ASSERT_NE(dark[i], grey[i]) << "pixel " << i;
}

}  // namespace
