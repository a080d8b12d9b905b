// The camera path, the colour scale and whole scene frames.
#include <gtest/gtest.h>

#include <vector>

#include "scenes/spheres/sphere_animation.h"

namespace {

struct Animated : ::testing::Test {
  SphereScene scene;
  void SetUp() override { ASSERT_TRUE(initSphereScene(scene)); }
  void expectEye(float x, float y, float z) {
    EXPECT_FLOAT_EQ(scene.world.eyePos[0], x);
    EXPECT_FLOAT_EQ(scene.world.eyePos[1], y);
    EXPECT_FLOAT_EQ(scene.world.eyePos[2], z);
  }
};

TEST_F(Animated, FollowsThePath) {
  // A fresh scene starts with divisor 0.5, which would double every scale in the table.
  scene.scaleDivisor = 1;
  struct Case {
    float t, eye[3], scale;
  };
  // Floats 3.7 and 3.9 are not exact, so the fraction is built from their widened values and is
  // only close to 2/3. The expected eye blends the segment's two ends with it.
  const double s39 = (double(3.9f) - double(3.7f)) / (4 - double(3.7f));  // segment 2
  ASSERT_NEAR(s39, 2.0 / 3, 1e-6);
  const Case cases[] = {
      {0, {0, -10, 30}, 0},
      {1, {15, -20, 15}, 0.0625},
      {2, {30, -30, 0}, 0.25},  // still segment 0, at its end
      {3.9f, {float(7 * (1 - s39)), float(-14 * (1 - s39) - 10 * s39), float(-25 * (1 - s39) - 30 * s39)},
       float(0.25 * (1 - s39) * (1 - s39))},
      {-1, {-15, 0, 45}, 0.0625},  // before the start: segment 0 extrapolated
  };
  for (const Case& c : cases) {
    animateSpheres(scene, c.t);
    SCOPED_TRACE(c.t);
    expectEye(c.eye[0], c.eye[1], c.eye[2]);
    EXPECT_FLOAT_EQ(scene.colorScale, c.scale);
    EXPECT_EQ(scene.world.lightPos[0], 0.0f);
    EXPECT_EQ(scene.world.lightPos[1], -20.0f);
    EXPECT_EQ(scene.world.lightPos[2], 0.0f);
    // The view looks at (0, -20, 0): the target's camera coordinates are (0, 0, depth).
    const float* B = scene.camera.m;
    // The target's x and z are 0, so only the matrix's y row, times -20, and its translation
    // count. A zero in both screen directions puts the target in the middle of the view.
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(-20 * B[3 + k] + B[9 + k], 0, 1e-5);
  }
}

TEST_F(Animated, TimesPastTheTableStayInsideIt) {
  scene.scaleDivisor = 1;
  animateSpheres(scene, 100);
  expectEye(0, -90, 0);
  // Full scale is reached with divisor 1, set above.
  EXPECT_FLOAT_EQ(scene.colorScale, 1);
  animateSpheres(scene, 186);
  expectEye(30, -150, 0);  // the last segment, extrapolated
}

TEST_F(Animated, FirstFrameUsesHalfTheDivisor) {
  std::vector<uint32_t> screen(320 * 240, 0);
  animateSpheres(scene, 1);
  EXPECT_EQ(scene.scaleDivisor, 0.5f);
  // The undivided scale at time 1 is 0.0625, so divisor 0.5 gives 0.125; once a frame has set the
  // divisor to 1, the next gives 0.0625.
  EXPECT_FLOAT_EQ(scene.colorScale, 0.125);
  sphereSceneFrame(scene, screen.data(), 1);
  EXPECT_EQ(scene.scaleDivisor, 1.0f);
  sphereSceneFrame(scene, screen.data(), 1);
  EXPECT_FLOAT_EQ(scene.colorScale, 0.0625);
}

TEST_F(Animated, FramesShowTheSpheresFromTheSecondFrameOn) {
  std::vector<uint32_t> screen(320 * 240, 0);
  sphereSceneFrame(scene, screen.data(), 1.5f);
  // Each frame shows the grid as the frame before left it, and a fresh grid is black.
  for (int i = 0; i < 320 * 200; ++i) ASSERT_EQ(screen[i] & 0xFFFFFF, 0u) << i;
  for (int frame = 0; frame < 20; ++frame) sphereSceneFrame(scene, screen.data(), 1.5f);
  int lit = 0;
  for (int i = 320; i < 320 * 200; ++i) lit += (screen[i] & 0xFFFFFF) != 0;
  // More than half of the 64,000 picture pixels must be lit.
  EXPECT_GT(lit, 320 * 100);
  for (int x = 0; x < 320; ++x) EXPECT_EQ(screen[x], 0u);  // row 0 is black
  // The buffer has 240 rows but the scene draws in the first 200, so the rest must keep their
  // initial zero.
  for (int i = 320 * 200; i < 320 * 240; ++i) ASSERT_EQ(screen[i], 0u);

  // The same frames from a fresh scene are the same bit for bit.
  SphereScene again;
  ASSERT_TRUE(initSphereScene(again));
  std::vector<uint32_t> other(320 * 240, 0);
  // 21 frames match the one plus twenty above. Equality holds because a fresh scene's generator
  // starts from a fixed state; a seed taken from the clock would break it.
  for (int frame = 0; frame < 21; ++frame) sphereSceneFrame(again, other.data(), 1.5f);
  EXPECT_EQ(other, screen);
}

}  // namespace
