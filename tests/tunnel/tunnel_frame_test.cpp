// Whole tunnel frames: camera path, wall modulation, and the frame's use of the light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "driver/demo.h"
#include "driver/frame_pass.h"
#include "scenes/tunnel/tunnel_kept.h"

namespace {
// A demo whose tunnel pictures are made here: a grey ramp palette and checkered
// textures, so the frames do not depend on the generated assets.
std::unique_ptr<Demo> tunnelDemo() {
  auto demo = makeDemo();
  Pictures& p = demo->pictures;
  for (int c = 0; c < 256; ++c)
    for (int n = 0; n < 3; ++n) p.tuUhhPalette[3 * c + n] = uint8_t(c);
  for (int i = 0; i < PictureBytes; ++i) {
    p.tuUhh[i] = ((i >> 3) ^ (i >> 11)) & 1 ? 255 : 60;
    p.tuHhu[i] = uint8_t(i & 255);
  }
  EXPECT_TRUE(precalculate(*demo));
  return demo;
}

bool lightBufferIsZero(const Demo& demo) {
  for (LightCell cell : demo.lighting.buffer.cells)
    if (cell) return false;
  return true;
}
}  // namespace

TEST(TunnelFrame, CameraPath) {
  TunnelScene scene;
  placeTunnelCamera(scene, 1);
  // At x = 1 the target lies straight across from the eye: the view looks at the wall.
  EXPECT_FLOAT_EQ(scene.eye[0], float(0.5 * std::sin(M_PI / 4)));
  EXPECT_EQ(scene.eye[1], 0.0f);
  EXPECT_EQ(scene.eye[2], -90.0f);
  EXPECT_EQ(scene.target[2], -90.0f);
  EXPECT_FLOAT_EQ(scene.view.m[2], -1.0f);  // forward along -x
  placeTunnelCamera(scene, 5);
  EXPECT_EQ(scene.eye[2], 30.0f);
  EXPECT_EQ(scene.target[2], 34.0f);
}

TEST(TunnelFrame, WallAmplitude) {
  EXPECT_EQ(tunnelAmplitude(0.5f), 0.3f);
  EXPECT_EQ(tunnelAmplitude(std::nextafter(2.0f, 0.0f)), 0.3f);
  EXPECT_EQ(tunnelAmplitude(2), 0.3f);  // both formulas agree at 2
  EXPECT_NEAR(tunnelAmplitude(float(2 + M_PI / 15)), -0.3f, 1e-6);
}

TEST(TunnelFrame, EarlyFrameIsTexturedLitAndConsumesItsLight) {
  auto demo = tunnelDemo();
  runFramePass(*demo, 9.0f);  // x = 1: looking at the wall with the fixed pair
  int textured = 0;
  for (int i = 0; i < ScreenWords; ++i) textured += (demo->frameMemory[i] & 0xFFFFFF) != 0;
  EXPECT_GT(textured, ScreenWords * 9 / 10);
  EXPECT_TRUE(lightBufferIsZero(*demo));
  for (uint32_t m : demo->tunnel.blockLightMask) ASSERT_LE(m, 127u);
  for (const GridPoint& p : demo->tunnel.grid) ASSERT_NE(p.texture, nullptr);
}

TEST(TunnelFrame, PastTheTexturesOnlyTheLightsShow) {
  auto demo = tunnelDemo();
  runFramePass(*demo, 9.0f);
  runFramePass(*demo, 13.5f);  // x = 5.5: eye at z = 45, all five lights ahead
  for (const GridPoint& p : demo->tunnel.grid) ASSERT_EQ(p.shade, 0);
  int lit = 0;
  for (int i = 0; i < ScreenWords; ++i) lit += demo->frameMemory[i] != 0;
  EXPECT_GT(lit, 0);
  EXPECT_LT(lit, ScreenWords);
  EXPECT_TRUE(lightBufferIsZero(*demo));
}

TEST(TunnelFrame, SameTimeSameFrame) {
  auto a = tunnelDemo(), b = tunnelDemo();
  runFramePass(*a, 10.3f);
  runFramePass(*b, 9.1f);
  runFramePass(*b, 10.3f);
  EXPECT_EQ(a->frameMemory, b->frameMemory);
}

// The kept textures, followed on a copy of the scene without drawing, saved and restored
// into another demo, give that demo the frame the one that drew every frame draws. The
// last time is where much of the wall is already black, so its blocks show what they kept.
TEST(TunnelFrame, KeptTexturesFollowedSavedAndRestoredGiveTheSameFrame) {
  const float times[] = {9.0f, 11.8f, 11.9f, 12.0f};
  auto drawn = tunnelDemo(), restored = tunnelDemo();
  TunnelScene follower = restored->tunnel;
  for (float t : times) {
    runFramePass(*drawn, t);
    followTunnelFrame(follower, restored->pictures, t - 8);
  }
  const KeptTextures kept = saveKeptTextures(follower, restored->pictures);
  EXPECT_EQ(kept, saveKeptTextures(drawn->tunnel, drawn->pictures));
  EXPECT_NE(std::count(kept.begin(), kept.end(), 2), 0);  // not only the first texture

  restoreKeptTextures(restored->tunnel, restored->pictures, kept);
  runFramePass(*drawn, 12.1f);
  runFramePass(*restored, 12.1f);
  EXPECT_EQ(drawn->frameMemory, restored->frameMemory);
  auto fresh = tunnelDemo();  // starting from no kept texture gives another frame
  runFramePass(*fresh, 12.1f);
  EXPECT_NE(fresh->frameMemory, drawn->frameMemory);
}
