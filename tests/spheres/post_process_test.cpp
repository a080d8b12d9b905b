// The post-processing: block errors, the doubled screen rows, the in-place relaxation
// and the ageing.
#include "scenes/spheres/post_process.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint32_t grey(uint32_t v) { return v * 0x010101u; }

TEST(BlockErrors, DivideThenHalveCountsAboveFifty) {
  BlockStats stats;
  stats.block[0][0] = {600, 51, 3};
  stats.block[0][1] = {0, 0, 3};
  stats.block[0][2] = {150, 50, 0};
  stats.block[0][3] = {127 * 101, 101, 0};
  updateBlockErrors(stats);
  EXPECT_EQ(stats.block[0][0].blockError, 11);
  EXPECT_EQ(stats.block[0][0].errorSum, 300);
  EXPECT_EQ(stats.block[0][0].errorCount, 25);
  EXPECT_EQ(stats.block[0][1].blockError, 0);
  EXPECT_EQ(stats.block[0][2].blockError, 3);
  EXPECT_EQ(stats.block[0][2].errorCount, 50);  // 50 is not halved
  EXPECT_EQ(stats.block[0][3].blockError, 127);
  EXPECT_EQ(stats.block[0][3].errorCount, 50);
  updateBlockErrors(stats);
  EXPECT_EQ(stats.block[0][3].blockError, 128);  // the odd count lifts it: 6413 / 50
}

TEST(Relaxation, PackedBytesMatchTheChannelFormula) {
  struct Case {
    uint32_t neighbours, sample, relaxed;
  };
  for (const Case& c : {Case{0, 200, 50}, Case{200, 0, 150}, Case{252, 254, 252},
                        Case{255, 255, 252}, Case{3, 3, 0}}) {
    const uint32_t n = grey(c.neighbours);
    EXPECT_EQ(relaxedSmooth(n, n, n, n, grey(c.sample)) & 0xFFFFFF, grey(c.relaxed));
  }
  // Every channel on its own, against the formula, with unequal neighbours.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 10000; ++i) {
    const uint32_t b = next(), l = next(), r = next(), a = next(), s = next();
    const uint32_t relaxed = relaxedSmooth(b, l, r, a, s), half = halfSum(l, r);
    for (int shift = 0; shift < 24; shift += 8) {
      auto ch = [&](uint32_t w) { return int(w >> shift & 0xFF); };
      const int A = ch(b) / 4 + ch(l) / 4 + ch(r) / 4 + ch(a) / 4;
      ASSERT_EQ(ch(relaxed), 3 * (A / 4) + ch(s) / 4);
      ASSERT_EQ(ch(half), ch(l) / 2 + ch(r) / 2);
    }
  }
}

struct PostProcessed : ::testing::Test {
  SphereScene scene;
  std::vector<uint32_t> screen = std::vector<uint32_t>(320 * 200, 0xDEADBEEF);
  void SetUp() override { ASSERT_TRUE(initSphereScene(scene)); }
  uint32_t colourOf(uint32_t w) { return w & 0xFFFFFF; }
};

TEST_F(PostProcessed, ScreenShowsLastFramesSmoothAtDoubleWidth) {
  scene.grid.smooth(10, 7) = grey(100);
  scene.grid.smooth(11, 7) = grey(51);
  scene.grid.smooth(159, 8) = grey(201);
  scene.grid.smooth(0, 0) = grey(99);  // row 0 is neither shown nor relaxed
  postProcessFrame(scene, screen.data());
  const uint32_t* row7 = &screen[320 * 7];
  EXPECT_EQ(colourOf(row7[20]), grey(100));
  EXPECT_EQ(colourOf(row7[21]), grey(75));  // 50 + 25
  EXPECT_EQ(colourOf(row7[22]), grey(51));
  EXPECT_EQ(colourOf(row7[23]), grey(25));
  EXPECT_EQ(colourOf(row7[19]), grey(50));
  EXPECT_EQ(colourOf(screen[320 * 8 + 318]), grey(201));
  EXPECT_EQ(colourOf(screen[320 * 8 + 319]), grey(100));  // half of cell 159
  for (int x = 0; x < 320; ++x) EXPECT_EQ(screen[x], 0xDEADBEEFu);
  EXPECT_EQ(scene.grid.smooth(0, 0), grey(99));
  EXPECT_EQ(scene.scaleDivisor, 1.0f);
}

TEST_F(PostProcessed, RelaxesInPlaceWithBlackEdges) {
  // Every sample 200, every smooth black: the first cell of row 1 gets 50; the cells
  // right of it and below it see its new value.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 160; ++x) scene.grid.sample(x, y) = grey(200);
  postProcessFrame(scene, screen.data());
  EXPECT_EQ(colourOf(scene.grid.smooth(0, 1)), grey(50));
  EXPECT_EQ(colourOf(scene.grid.smooth(1, 1)), grey(3 * (12 / 4) + 50));
  EXPECT_EQ(colourOf(scene.grid.smooth(0, 2)), grey(59));
  EXPECT_EQ(colourOf(screen[320 * 1]), 0u);  // the screen shows the frame before
  // The spare columns and the rows below the picture stay black.
  for (int y = 0; y < 201; ++y)
    for (int x = 160; x < 164; ++x) EXPECT_EQ(scene.grid.smooth(x, y), 0x80000000u);
  EXPECT_EQ(scene.grid.smooth(0, 200), 0x80000000u);
  postProcessFrame(scene, screen.data());
  EXPECT_EQ(colourOf(screen[320 * 1]), grey(50));
}

}  // namespace
