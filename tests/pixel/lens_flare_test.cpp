// Lens flares: which sprites a light draws, where, and that nothing runs off the buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "pixel/glow_sprites.h"

namespace {
class LensFlare : public ::testing::Test {
 protected:
  std::unique_ptr<Lighting> lighting = std::make_unique<Lighting>();
  std::unique_ptr<Lighting> byHand = std::make_unique<Lighting>();
  void SetUp() override {
    buildLightTables(*lighting);
    buildLightTables(*byHand);
  }

  static float dimming(float x, float y) {
    const double h = double(x) * x + double(y) * y;
    return float(std::sqrt(1.0 - h / (h + 2500.0)));
  }
  // One ghost-free sprite drawn directly, as drawFlare places it.
  void glowByHand(double red, double green, double blue, double width, double ringWidth,
                  double ringRadius, int X, int Y) {
    const int n = buildGlowProfile(byHand->profile, float(red), float(green), float(blue),
                                   float(width), 0, 0, 0, float(ringWidth), float(ringRadius));
    splatGlow(byHand->buffer, byHand->distance, byHand->profile, X, Y,
              int(n * 0.567384666709988));
  }
  bool lit() const {
    for (LightCell c : lighting->buffer.cells)
      if (c) return true;
    return false;
  }
  LightCell unusedArea() const {
    LightCell sum = 0;
    for (int r = 0; r < LightBuffer::Rows; ++r)
      for (int c = 0; c < LightBuffer::Stride; ++c)
        if (r >= LightBuffer::UsedRows || c >= LightBuffer::UsedColumns)
          sum |= lighting->buffer.at(r, c);
    return sum;
  }
};

TEST_F(LensFlare, DimLightsAddNothing) {
  struct Case {
    float red, green, blue, x, y;
  } cases[] = {{8, 8, 8, 0, 0}, {0, 0, 0, 0, 0}, {100, 100, 100, 5000, 0}, {20, 20, 20, 100, 0}};
  for (const Case& c : cases) {
    drawFlare(*lighting, c.red, c.green, c.blue, c.x, c.y);
    EXPECT_FALSE(lit()) << c.red << " at " << c.x << "," << c.y;
  }
}

// A faint light shows only its own glow (every ghost stays at 8 or below), centred at
// X = 320 + x, Y = 200 + y with core width 2 and no ring.
TEST_F(LensFlare, FaintLightIsItsOwnGlow) {
  struct Case {
    float strength, x, y;
    int X, Y;
  } cases[] = {{20, 0, 0, 320, 200}, {40, 100, -60, 420, 140}, {40, -30.5, 17.9, 289, 217}};
  for (const Case& c : cases) {
    lighting->buffer.cells.fill(0);
    byHand->buffer.cells.fill(0);
    drawFlare(*lighting, c.strength, c.strength, c.strength, c.x, c.y);
    const float s = dimming(c.x, c.y);
    glowByHand(double(s) * c.strength, double(s) * c.strength, double(s) * c.strength, 2,
               3 / double(s), 0, c.X, c.Y);
    ASSERT_TRUE(lit());
    EXPECT_TRUE(lighting->buffer.cells == byHand->buffer.cells) << c.x << "," << c.y;
  }
}

// A green light bright enough for element 3's ghost (position scale 0.4, green core
// factor 0.35, ring offset 35) but too faint for any other.
TEST_F(LensFlare, GhostOfOneElement) {
  const float x = 100, y = 0, s = dimming(x, y);
  const float green = float(120 / double(s));
  drawFlare(*lighting, 0, green, 0, x, y);

  const double core = double(s) * green;
  glowByHand(0, core, 0, 2, 3 / double(s), 0, 420, 200);
  const auto ownGlow = byHand->buffer.cells;
  const double ghostWidth = 3 * double(0.4f) + 2 * 3.0;
  glowByHand(0, core * double(0.35f), 0, 2 + double(0.4f), ghostWidth / s, 35 / double(s), 360,
             200);
  ASSERT_TRUE(ownGlow != byHand->buffer.cells) << "the ghost shows";
  EXPECT_TRUE(lighting->buffer.cells == byHand->buffer.cells);
}

TEST_F(LensFlare, ExtremeLightsStayInTheUsedArea) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max();
  struct Case {
    float strength, x, y;
  } cases[] = {{6000, 0, 0},   {6000, 216, 180}, {6000, -216, -180}, {6000, 640, 0},
               {1e30f, 0, 0},  {1e30f, 1e6f, 3}, {big, big, big},    {6000, inf, 0},
               {inf, 0, 0},    {nan, 0, 0},      {6000, nan, nan},   {6000, 1e-30f, -1e-30f}};
  for (const Case& c : cases) drawFlare(*lighting, c.strength, c.strength, c.strength, c.x, c.y);
  EXPECT_TRUE(lit());
  EXPECT_EQ(unusedArea(), 0u);
}
}  // namespace
