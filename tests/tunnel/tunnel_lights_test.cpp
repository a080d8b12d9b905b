// The tunnel's lights: which are drawn when, where they land on screen, and the
// conversion pass that forms the block light mask.
#include "scenes/tunnel/tunnel_lights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "pixel/light_tables.h"

TEST(TunnelLights, FixedPairBeforeThreePointSevenThenFiveMoving) {
  TunnelLight lights[MaxTunnelLights];
  const float before = std::nextafter(3.7f, 0.0f);
  ASSERT_EQ(tunnelLights(before, -9, lights), 2);
  EXPECT_EQ(lights[0].z, -40.0f);
  EXPECT_EQ(lights[0].red, 900.0f);
  EXPECT_EQ(lights[1].x, -0.8f);
  EXPECT_EQ(lights[1].blue, 900.0f);

  ASSERT_EQ(tunnelLights(3.7f, -9, lights), 5);
  const float reds[5] = {225, 137.5f, 225, 75, 50};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(lights[k].red, reds[k]) << k;
}

TEST(TunnelLights, MovingLightsCircleThroughTheAxisAheadOfTheEye) {
  TunnelLight lights[MaxTunnelLights];
  // At x = 4 light k lies A_k (4 - p_k)^4 (4 - q_k) from the axis at angle 28 + k and
  // 15 (4 - z_k) ahead of the eye; light 1 is level with it.
  tunnelLights(4.0f, 20, lights);
  const struct {
    double radius;  // signed: negative puts the light on the far side of its angle
    float z;
  } at4[5] = {
      {1.0 * 2.0736 * -0.6, 20},   // 1.2^4 = 2.0736
      {1.4 * 1.0 * -0.8, 15.5},    // 1.0^4
      {0.8 * 0.4096 * -1.0, 11},   // 0.8^4 = 0.4096
      {0.6 * 0.1296 * -1.2, 6.5},  // 0.6^4 = 0.1296
      {1.2 * 0.0256 * -1.4, 2},    // 0.4^4 = 0.0256
  };
  for (int k = 0; k < 5; ++k) {
    EXPECT_FLOAT_EQ(lights[k].x, float(at4[k].radius * std::cos(29.0 + k))) << k;
    EXPECT_FLOAT_EQ(lights[k].y, float(at4[k].radius * std::sin(29.0 + k))) << k;
    EXPECT_FLOAT_EQ(lights[k].z, at4[k].z) << k;
  }
  // At x = q_k light k passes through the axis.
  const float q[5] = {4.6f, 4.8f, 5.0f, 5.2f, 5.4f};
  for (int k = 0; k < 5; ++k) {
    tunnelLights(q[k], 0, lights);
    EXPECT_LT(std::hypot(lights[k].x, lights[k].y), 1e-5) << k;
  }
}

namespace {
// The eye at the origin looking along world z, up along world y.
std::unique_ptr<TunnelScene> sceneAtOrigin() {
  auto scene = std::make_unique<TunnelScene>();
  scene->view.m[0] = 1;
  scene->view.m[4] = 1;
  scene->view.m[8] = 1;
  return scene;
}
}  // namespace

TEST(TunnelLights, ProjectionSizeAndSkipping) {
  auto scene = sceneAtOrigin();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    TunnelLight light;
    bool drawn;
    FlareCall call;
  } cases[] = {
      // One unit ahead: size 150 / sqrt(2), at the screen centre.
      {{0, 0, 1, 1, 2, 4}, true, {106.066017f, 212.132034f, 424.264069f, 0, 0}},
      // sqrt(5.25 + 1) = 2.5: size 60; 240 half pixels per unit over depth 2.
      {{1, 0.5f, 2, 10, 0, 1}, true, {600, 0, 60, 120, 60}},
      // A hair in front: far off screen, still defined.
      {{1, 0, 1e-40f, 1, 1, 1}, true, {106.066017f, 106.066017f, 106.066017f, 3.4028235e38f, 0}},
      {{0, 0, -1, 1, 1, 1}, false, {}},
      {{5, 3, 0, 1, 1, 1}, false, {}},
      {{0, 0, nan, 1, 1, 1}, false, {}},
  };
  for (const Case& c : cases) {
    FlareCall call{};
    ASSERT_EQ(projectTunnelLight(*scene, c.light, call), c.drawn) << c.light.z;
    if (!c.drawn) continue;
    EXPECT_FLOAT_EQ(call.red, c.call.red);
    EXPECT_FLOAT_EQ(call.green, c.call.green);
    EXPECT_FLOAT_EQ(call.blue, c.call.blue);
    EXPECT_FLOAT_EQ(call.x, c.call.x);
    EXPECT_FLOAT_EQ(call.y, c.call.y);
  }
}

TEST(TunnelLights, ConversionPassConvertsInPlaceAndFormsBlockMasks) {
  auto lighting = std::make_unique<Lighting>();
  fillLightTables(lighting->tables);
  auto scene = std::make_unique<TunnelScene>();
  scene->blockLightMask.fill(0xFFFF);
  LightBuffer& buffer = lighting->buffer;
  buffer.at(0, 0) = (20u << 21) | (20u << 10) | 10u;  // the faintest light that shows
  buffer.at(5, 9) = 2044u << 21;                      // block (1, 2): full red
  buffer.at(6, 10) = 30u;                             // block (1, 2): blue 11
  buffer.at(99, 159) = 40u << 10;                     // the last block: green 6
  buffer.at(100, 3) = buffer.at(2, 160) = 0x12345;    // outside the used area
  convertTunnelLight(*lighting, scene->blockLightMask);

  EXPECT_EQ(buffer.at(0, 0), 0x010101u);
  EXPECT_EQ(buffer.at(5, 9), 0x7F0000u);
  EXPECT_EQ(buffer.at(6, 10), 11u);
  EXPECT_EQ(buffer.at(100, 3), 0x12345u);
  EXPECT_EQ(buffer.at(2, 160), 0x12345u);
  for (int b = 0; b < TunnelBlockRows * TunnelBlockColumns; ++b) {
    const uint32_t expected = b == 0 ? 1 : b == 42 ? 127 : b == 999 ? 6 : 0;
    ASSERT_EQ(scene->blockLightMask[b], expected) << b;
  }
}

TEST(TunnelLights, DrawsOnlyLightsInFront) {
  auto scene = sceneAtOrigin();
  auto lighting = std::make_unique<Lighting>();
  buildLightTables(*lighting);
  drawTunnelLight(*scene, *lighting, 0, 0, -2, 900, 900, 900);
  for (LightCell cell : lighting->buffer.cells) ASSERT_EQ(cell, 0u);
  // Straight ahead, the glow is centred on the screen centre.
  drawTunnelLight(*scene, *lighting, 0, 0, 2, 900, 900, 900);
  const LightCell centre = lighting->buffer.at(50, 80) & 0x3FF;
  EXPECT_GT(centre, 0u);
  EXPECT_GT(centre, lighting->buffer.at(5, 5) & 0x3FF);
}
