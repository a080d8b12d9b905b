// The sampling pass: the generator, the choice of cells, the stored bytes, the block
// statistics and the splat.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "scenes/spheres/frame_sampling.h"
#include "scenes/spheres/splat_table.h"

namespace {

// Holds a newly initialised scene for each test. Its helpers go through the batch's copy of the
// ages, so a test that edits the grid needs no extra step before it picks or asks for a priority.
struct FreshScene : ::testing::Test {
  SphereScene scene;
  void SetUp() override { ASSERT_TRUE(initSphereScene(scene)); }
  // The grid's ages, as a frame's picks start from them.
  const uint8_t* ages() {
    // Copied again on every call, so that the pick sees samples the test has just written.
    copyAges(scene.grid, scene.batch.ages.get());
    return scene.batch.ages.get();
  }
  // Draws from the scene's own generator and so moves it on; predict the candidates before this
  // call.
  CellPick nextPick() { return pickCell(scene, scene.random, ages()); }
  int priority(int x, int y) { return cellPriority(scene, ages(), x, y); }
};

TEST(SceneRandom, FollowsItsRecurrenceFromZero) {
  SceneRandom random;
  EXPECT_EQ(random.next(154), 0);  // state 1
  EXPECT_EQ(random.state, 1u);
  uint32_t state = 1;
  // The result comes from the upper 16 bits of the state, so a modulus of 65535 shows nearly all
  // of them and a modulus of 1 must give 0.
  for (int n : {190, 154, 65535, 1, 7}) {
    state = state * 22695477u + 1u;
    EXPECT_EQ(random.next(n), int((state >> 16) % uint32_t(n)));
  }
}

// The loops reach past the radius on purpose: the test on value sets the edge, not the loop
// bounds. Columns count 1.5 times as far as rows, which leaves dx within 3 and dy within 5.
TEST(SplatTable, IsEveryOffsetWithinTheWeightRadius) {
  std::set<std::tuple<int, int, int>> expected;
  for (int dx = -5; dx <= 5; ++dx)
    for (int dy = -8; dy <= 8; ++dy) {
      // Compared with 24 before rounding: offset (2, 5) gives 23.3 and is kept as 23, while (4, 0)
      // gives exactly 24 and is left out.
      const double value = 4 * std::sqrt((1.5 * dx) * (1.5 * dx) + dy * dy);
      if ((dx || dy) && value < 24) expected.insert({dx, dy, int(std::lround(value))});
    }
  std::set<std::tuple<int, int, int>> table;
  for (const SplatEntry& e : Splats) table.insert({e.dx, e.dy, e.weight});
  EXPECT_EQ(expected.size(), 68u);
  EXPECT_EQ(table, expected);
}

// The top byte of a grid word is its age, here 128, over a black colour. The error weight is the
// square of the block error, capped at 100.
TEST_F(FreshScene, StartsBlackAndOldWithErrorThree) {
  EXPECT_EQ(scene.grid.sample(0, 0), 0x80000000u);
  EXPECT_EQ(scene.grid.smooth(163, 199), 0x80000000u);
  EXPECT_EQ(scene.grid.words[GridWords - 1], 0x80000000u);
  EXPECT_EQ(scene.blocks.block[24][19].blockError, 3);
  EXPECT_EQ(scene.errorWeight[3], 9);
  EXPECT_EQ(scene.errorWeight[9], 81);
  EXPECT_EQ(scene.errorWeight[10], 100);
  EXPECT_EQ(scene.errorWeight[255], 100);
}

// Age 128 plus error weight 9 makes 137 everywhere, so the order of the draws alone decides.
TEST_F(FreshScene, FirstCandidatesTieAt137AndTheFirstIsKept) {
  SceneRandom replay;
  int x[4], y[4];
  for (int i = 0; i < 4; ++i) {
    x[i] = replay.next(154) + 3;
    y[i] = replay.next(190) + 5;
    EXPECT_EQ(priority(x[i], y[i]), 137);
  }
  EXPECT_EQ(x[0], 3);
  const CellPick pick = nextPick();
  EXPECT_EQ(pick.x, x[0]);
  EXPECT_EQ(pick.y, y[0]);
}

// The next pickCell's four candidates, from a copy of the generator.
void nextCandidates(const SphereScene& scene, CellPick c[4]) {
  // A copy, so the scene's generator still stands before these draws; x must be drawn before y to
  // match the pick.
  SceneRandom replay = scene.random;
  for (int i = 0; i < 4; ++i) {
    c[i].x = replay.next(154) + 3;
    c[i].y = replay.next(190) + 5;
  }
}

TEST_F(FreshScene, StrictlyHigherPriorityWins) {
  CellPick c[4];
  nextCandidates(scene, c);
  scene.blocks.block[c[2].y / 8][c[2].x / 8].blockError = 10;  // the full bonus of 100
  EXPECT_EQ(priority(c[2].x, c[2].y), 228);
  CellPick pick = nextPick();
  EXPECT_EQ(pick.x, c[2].x);
  EXPECT_EQ(pick.y, c[2].y);

  // The second and fourth tie above the others: the earlier of them is kept.
  nextCandidates(scene, c);
  // Age 127 puts these two one below an untouched cell. The raised block error from above is still
  // in place, so the tie of the other two is checked below.
  scene.grid.sample(c[0].x, c[0].y) = 0x7F000000;
  scene.grid.sample(c[2].x, c[2].y) = 0x7F000000;
  pick = nextPick();
  EXPECT_EQ(priority(c[1].x, c[1].y), priority(c[3].x, c[3].y));
  EXPECT_EQ(pick.x, c[1].x);
  EXPECT_EQ(pick.y, c[1].y);
}

// The factor is 127 and the top 254. The huge, infinite and NaN inputs fit no int, so they must be
// dealt with before the conversion.
TEST(SampleByte, ScalesClampsAndTruncates) {
  const std::pair<double, int> cases[] = {{0, 0},       {0.0078, 0}, {1.0, 127},
                                          {1.999, 253}, {2.0, 254},  {1e30, 254},
                                          {-1, 0},      {NAN, 0},    {INFINITY, 254}};
  for (const auto& [scaled, byte] : cases) EXPECT_EQ(sampleByte(scaled), byte) << scaled;
}

TEST_F(FreshScene, StoredSampleUpdatesBlocksAndSplats) {
  // A splatted cell takes the new colour with half its weight, rounded down, as its age: weight 23
  // gives 11.
  storeSample(scene, 80, 100, 0x00646464);
  EXPECT_EQ(scene.grid.sample(80, 100), 0x00646464u);
  EXPECT_EQ(scene.grid.sample(81, 100), 0x03646464u);  // weight 6
  EXPECT_EQ(scene.grid.sample(80, 99), 0x02646464u);   // weight 4
  EXPECT_EQ(scene.grid.sample(78, 105), 0x0b646464u);  // weight 23
  EXPECT_EQ(scene.grid.sample(77, 103), 0x0b646464u);  // weight 22
  EXPECT_EQ(scene.grid.sample(80, 106), 0x80000000u);  // 24: outside
  EXPECT_EQ(scene.grid.sample(84, 100), 0x80000000u);

  // Change from black: (100 * 3) / 2 = 150.
  const BlockStat& own = scene.blocks.block[12][10];
  // The sample's own block takes the change four times and a count of 12; the four blocks sharing
  // a side take it once with a count of 3, and diagonal ones nothing.
  EXPECT_EQ(own.errorSum, 600);
  EXPECT_EQ(own.errorCount, 12);
  for (auto [by, bx] : {std::pair{11, 10}, {13, 10}, {12, 9}, {12, 11}}) {
    EXPECT_EQ(scene.blocks.block[by][bx].errorSum, 150);
    EXPECT_EQ(scene.blocks.block[by][bx].errorCount, 3);
  }
  EXPECT_EQ(scene.blocks.block[11][9].errorCount, 0);

  // A second sample next door: the traced cell (age 0) and cells at or below the new
  // splat age keep their colours; staler ones take the new colour.
  storeSample(scene, 81, 100, 0x00010203);
  EXPECT_EQ(scene.grid.sample(81, 100), 0x00010203u);
  EXPECT_EQ(scene.grid.sample(80, 100), 0x00646464u);  // age 0
  EXPECT_EQ(scene.grid.sample(82, 100), 0x03010203u);  // was 6 (weight 12)
  EXPECT_EQ(scene.grid.sample(80, 99), 0x02646464u);   // 2, not above 3 (weight 7)
  EXPECT_EQ(scene.grid.sample(84, 100), 0x09010203u);  // was 128 (weight 18)
  // Change from 0x03646464: (99 + 98 + 97) / 2 = 147.
  EXPECT_EQ(own.errorSum, 600 + 4 * 147);
}

// With black samples only the ages tell cells apart: a traced cell is the whole word 0, while
// splatted and untouched cells have a nonzero age.
TEST_F(FreshScene, ScaleZeroGivesBlackSamplesAndTracesTheFirstCandidate) {
  lookAt(0, -10, 30, 0, -20, 0, 0, scene.camera);
  scene.world.eyePos[0] = 0, scene.world.eyePos[1] = -10, scene.world.eyePos[2] = 30;
  scene.world.lightPos[1] = -20;
  scene.colorScale = 0;
  SceneRandom replay;
  const int x = replay.next(154) + 3, y = replay.next(190) + 5;
  sampleFrame(scene);
  EXPECT_EQ(scene.grid.sample(x, y), 0u);
  int traced = 0;
  for (int cy = 0; cy < GridHeight; ++cy)
    for (int cx = 0; cx < GridWidth; ++cx) {
      const uint32_t s = scene.grid.sample(cx, cy);
      EXPECT_EQ(s & 0x00FFFFFF, 0u);
      traced += s == 0;
    }
  // Fewer than SamplesPerFrame is allowed, since a cell picked twice counts once.
  EXPECT_GT(traced, 500);
  EXPECT_LE(traced, SamplesPerFrame);
  // Starts at 2 for the x and y already drawn; the modulus does not affect the state, so any will
  // do.
  for (int i = 2; i < 8 * SamplesPerFrame; ++i) replay.next(2);  // eight draws a ray
  EXPECT_EQ(scene.random.state, replay.state);
}

}  // namespace
