// The sampling pass's picks, traces and stores in other orders (as the capture's threads
// run them) give the same scene as sampleFrame, frame after frame.
#include "scenes/spheres/frame_sampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scenes/spheres/post_process.h"
#include "scenes/spheres/sphere_animation.h"

namespace {

void expectSameScene(const SphereScene& a, const SphereScene& b, int frame) {
  ASSERT_TRUE(std::equal(a.grid.words.get(), a.grid.words.get() + GridWords, b.grid.words.get()))
      << "grid, frame " << frame;
  ASSERT_EQ(a.random.state, b.random.state) << "frame " << frame;
  for (int by = 0; by < BlocksDown; ++by)
    for (int bx = 0; bx < BlocksAcross; ++bx) {
      const BlockStat &p = a.blocks.block[by][bx], &q = b.blocks.block[by][bx];
      ASSERT_EQ(p.errorSum, q.errorSum) << "frame " << frame;
      ASSERT_EQ(p.errorCount, q.errorCount) << "frame " << frame;
      ASSERT_EQ(p.blockError, q.blockError) << "frame " << frame;
    }
}

// The split frame in two orders: every pick, then the traces from the last piece back,
// then every store; or each piece's trace and store right after the next piece's picks.
void splitFrame(SphereScene& scene, bool interleaved) {
  SampleBatch& batch = scene.batch;
  const int pieces[] = {0, 1, 7, 250, 251, 640, 999, SamplesPerFrame};
  const int count = std::size(pieces) - 1;
  startFramePicks(scene, batch);
  if (!interleaved) {
    pickFrameCells(scene, batch, 0, SamplesPerFrame);
    for (int p = count; p > 0; --p) traceFrameCells(scene, batch, pieces[p - 1], pieces[p]);
    storeFrameCells(scene, batch, 0, SamplesPerFrame);
    return;
  }
  for (int p = 0; p <= count; ++p) {
    if (p < count) pickFrameCells(scene, batch, pieces[p], pieces[p + 1]);
    if (p == 0) continue;
    traceFrameCells(scene, batch, pieces[p - 1], pieces[p]);
    storeFrameCells(scene, batch, pieces[p - 1], pieces[p]);
  }
}

// The whole scene's path at 60 frames a second, then a still view (where the ages and
// block errors decide the picks).
TEST(FrameSampling, OtherOrdersKeepTheSceneOfSampleFrame) {
  SphereScene whole, split;
  ASSERT_TRUE(initSphereScene(whole));
  ASSERT_TRUE(initSphereScene(split));
  std::vector<uint32_t> screen(320 * 240);
  for (int frame = 0; frame < 360; ++frame) {
    const float t = std::min(frame, 240) / 60.0f;
    animateSpheres(whole, t);
    sampleFrame(whole);
    postProcessFrame(whole, screen.data());

    animateSpheres(split, t);
    splitFrame(split, frame % 2 == 1);
    postProcessFrame(split, screen.data());
    ASSERT_NO_FATAL_FAILURE(expectSameScene(whole, split, frame));
  }
}

}  // namespace
