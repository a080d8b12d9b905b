// One pass of the frame loop without presentation.
#include "driver/frame_pass.h"

#include <gtest/gtest.h>

#include "base/song_clock.h"

TEST(FramePass, WhiteFlashFillsTheShownFrame) {
  auto demo = makeDemo();
  ASSERT_TRUE(precalculate(*demo));
  std::fill(demo->frameMemory.begin(), demo->frameMemory.end(), 0x12345678u);
  runFramePass(*demo, frameTime(makePositionWord(8, 0, 131)));
  for (int i = 0; i < ScreenWords; ++i) ASSERT_EQ(demo->frameMemory[i], 0x00FFFFFFu) << i;
  EXPECT_EQ(demo->random.state, 1u);  // the flash draws no random numbers
}

// The pass clears nothing (every step draws every word), so whatever the frame memory held
// before must not show: a frame drawn over garbage is the frame drawn over the last one.
TEST(FramePass, NoSceneShowsWhatTheFrameMemoryHeldBefore) {
  const struct {
    const char* scene;
    int order, row;
  } cases[] = {{"title", 0, 8},       {"title with a logo", 2, 0}, {"title with a credit", 5, 0},
               {"white flash", 8, 0}, {"tunnel", 9, 10},           {"tunnel, late", 13, 40},
               {"spheres", 15, 3},    {"finale", 18, 20},          {"finale picture", 19, 50}};
  for (const auto& c : cases) {
    auto plain = makeDemo();
    auto garbage = makeDemo();
    ASSERT_EQ(prepareDemo(*plain, TARN_RUN_DIR), "");  // the generated pictures
    ASSERT_EQ(prepareDemo(*garbage, TARN_RUN_DIR), "");
    for (int frame = 0; frame < 3; ++frame) {
      std::fill(garbage->frameMemory.begin(), garbage->frameMemory.end(), 0x00A5C3E1u + frame);
      const float t = frameTime(makePositionWord(c.order, c.row + frame, 0));
      runFramePass(*plain, t);
      runFramePass(*garbage, t);
    }
    for (int i = 0; i < ScreenWords; ++i)
      ASSERT_EQ(garbage->frameMemory[i], plain->frameMemory[i]) << c.scene << ", word " << i;
  }
}

TEST(FramePass, FrameTimeIsTheClockAsAFloat) {
  EXPECT_EQ(frameTime(makePositionWord(8, 0, 132)), 8.008056640625f);
  EXPECT_EQ(frameTime(0xFFFFFFFFu), float(65535 + 65535 / 16384.0));
}
