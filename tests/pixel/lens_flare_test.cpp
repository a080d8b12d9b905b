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

  // The distance dimming in its other form, 50 / sqrt(x^2 + y^2 + 2500).
  static float dimming(float x, float y) {
    return float(50 / std::sqrt(double(x) * x + double(y) * y + 2500));
  }
  // One sprite drawn directly, as drawFlare places it; false if it adds nothing.
  bool glowByHand(double red, double green, double blue, double width, double ringWidth,
                  double ringRadius, int X, int Y, const double ring[3] = nullptr) {
    const double none[3] = {0, 0, 0};
    if (!ring) ring = none;
    const int n = buildGlowProfile(byHand->profile, float(red), float(green), float(blue),
                                   float(width), float(ring[0]), float(ring[1]),
                                   float(ring[2]), float(ringWidth), float(ringRadius));
    const auto before = byHand->buffer.cells;
    splatGlow(byHand->buffer, byHand->distance, byHand->profile, X, Y,
              int(n * 0.567384666709988));
    return byHand->buffer.cells != before;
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

// Lights of one colour, bright enough for the ghost of every single element and too faint
// for any ghost of two elements to show. Each ghost sits at its element's position scale
// times the light's offset (-1.2, -2.3, 2.0, 0.4; at (101, -13) no position lands near a
// whole half-pixel), with core width 2 + 0.4, ring width 3 x 0.4 + 2 x spread and ring
// radius the element's offset (40, 120, 45, 35), ring width and radius over the dimming s;
// the element's factors for that colour scale the core and make the ring.
TEST_F(LensFlare, GhostOfEachElement) {
  const float x = 101, y = -13, s = dimming(x, y);
  struct Element {
    float core[3], ring[3];
    double ringWidth, ringRadius;
    int X, Y;
  } elements[4] = {
      {{0.05f, 0.04f, 0.08f}, {0.007f, 0.006f, 0.012f}, 7.2, 40, 198, 215},
      {{0.04f, 0.06f, 0.06f}, {0.013f, 0.006f, 0.01f}, 11.2, 120, 87, 229},
      {{0.08f, 0.04f, 0.06f}, {0.0015f, 0.0015f, 0.0015f}, 5.2, 45, 522, 174},
      {{0.2f, 0.35f, 0.24f}, {0, 0, 0}, 7.2, 35, 360, 194},
  };
  // s times the strength: every element's core is 40 or more, every pair's 25 or less.
  const double cores[3] = {1000, 1100, 1000};
  for (int channel = 0; channel < 3; ++channel) {
    SCOPED_TRACE(channel);
    lighting->buffer.cells.fill(0);
    byHand->buffer.cells.fill(0);
    float strength[3] = {0, 0, 0};
    strength[channel] = float(cores[channel] / double(s));
    drawFlare(*lighting, strength[0], strength[1], strength[2], x, y);

    double own[3] = {0, 0, 0};
    own[channel] = double(s) * strength[channel];
    ASSERT_TRUE(glowByHand(own[0], own[1], own[2], 2, 3 / double(s), 0, 421, 187));
    for (const Element& e : elements) {
      double core[3] = {0, 0, 0}, ring[3] = {0, 0, 0};
      core[channel] = own[channel] * double(e.core[channel]);
      ring[channel] = own[channel] * double(e.ring[channel]);
      // The stored width step 0.4f, not 0.4, goes into both widths.
      const double ringWidth = e.ringWidth - 3 * (0.4 - double(0.4f));
      ASSERT_TRUE(glowByHand(core[0], core[1], core[2], 2 + double(0.4f), ringWidth / double(s),
                             e.ringRadius / double(s), e.X, e.Y, ring))
          << "every ghost shows";
    }
    EXPECT_TRUE(lighting->buffer.cells == byHand->buffer.cells);
  }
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
