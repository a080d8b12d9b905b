// Lens flares: which sprites a light draws, where, and that nothing runs off the buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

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
  // One sprite drawn directly, as drawFlare places it.
  void glowByHand(double red, double green, double blue, double width, double ringWidth,
                  double ringRadius, int X, int Y, const double ring[3] = nullptr) {
    const double none[3] = {0, 0, 0};
    if (!ring) ring = none;
    const int n = buildGlowProfile(byHand->profile, float(red), float(green), float(blue),
                                   float(width), float(ring[0]), float(ring[1]),
                                   float(ring[2]), float(ringWidth), float(ringRadius));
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

// Lights of one colour, bright enough for the single-element ghosts of that colour but
// for no ghost of two elements. Each ghost sits at its element's position scale times the
// light's offset (-1.2, -2.3, 2.0, 0.4), with core width 2 + 0.4, ring width 3 x 0.4 + 2 x
// spread and ring radius its offset (40, 120, 45, 35), the ring widths and radii over the
// dimming s. At (101, -13) no position lands near a whole half-pixel.
TEST_F(LensFlare, GhostOfEachElement) {
  const float x = 101, y = -13, s = dimming(x, y);
  struct Ghost {
    float core, ring;  // the element's factors for the light's colour
    double ringWidth, ringRadius;
    int X, Y;
  };
  const Ghost g0r{0.05f, 0.007f, 7.2, 40, 198, 215}, g2r{0.08f, 0.0015f, 5.2, 45, 522, 174},
      g3r{0.2f, 0, 7.2, 35, 360, 194};
  const Ghost g1g{0.06f, 0.006f, 11.2, 120, 87, 229}, g3g{0.35f, 0, 7.2, 35, 360, 194};
  const Ghost g0b{0.08f, 0.012f, 7.2, 40, 198, 215}, g1b{0.06f, 0.01f, 11.2, 120, 87, 229},
      g2b{0.06f, 0.0015f, 5.2, 45, 522, 174}, g3b{0.24f, 0, 7.2, 35, 360, 194};
  struct Case {
    int channel;
    double core;  // s times the light's strength
    std::vector<Ghost> ghosts;
  } cases[] = {
      {0, 180, {g0r, g2r, g3r}},       // green element 1 at 7.2: not above 8
      {1, 150, {g1g, g3g}},            // elements 0 and 2 at 6
      {2, 150, {g0b, g1b, g2b, g3b}},  // the pair (0, 3) at 2.88
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    lighting->buffer.cells.fill(0);
    byHand->buffer.cells.fill(0);
    float strength[3] = {0, 0, 0};
    strength[c.channel] = float(c.core / double(s));
    drawFlare(*lighting, strength[0], strength[1], strength[2], x, y);

    double own[3] = {0, 0, 0};
    own[c.channel] = double(s) * strength[c.channel];
    glowByHand(own[0], own[1], own[2], 2, 3 / double(s), 0, 421, 187);
    for (const Ghost& g : c.ghosts) {
      double core[3] = {0, 0, 0}, ring[3] = {0, 0, 0};
      core[c.channel] = own[c.channel] * double(g.core);
      ring[c.channel] = own[c.channel] * double(g.ring);
      // The stored width step 0.4f, not 0.4, goes into both widths.
      const double ringWidth = g.ringWidth - 3 * (0.4 - double(0.4f));
      glowByHand(core[0], core[1], core[2], 2 + double(0.4f), ringWidth / double(s),
                 g.ringRadius / double(s), g.X, g.Y, ring);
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
