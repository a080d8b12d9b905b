// One pass of the frame loop without presentation.
#include <gtest/gtest.h>

#include "driver/frame_pass.h"
#include "driver/song_clock.h"

TEST(FramePass, WhiteFlashFillsTheShownFrameAndClearsTheRest) {
  auto demo = makeDemo();
  ASSERT_TRUE(precalculate(*demo));
  std::fill(demo->frameMemory.begin(), demo->frameMemory.end(), 0x12345678u);
  runFramePass(*demo, frameTime(makePositionWord(8, 0, 131)));
  for (int i = 0; i < ScreenWords; ++i) ASSERT_EQ(demo->frameMemory[i], 0x00FFFFFFu) << i;
  for (int i = ScreenWords; i < FrameMemoryWords; ++i) ASSERT_EQ(demo->frameMemory[i], 0u) << i;
  EXPECT_EQ(demo->random.state, 1u);  // the flash draws no random numbers
}

TEST(FramePass, FrameTimeIsTheClockAsAFloat) {
  EXPECT_EQ(frameTime(makePositionWord(8, 0, 132)), 8.008056640625f);
  EXPECT_EQ(frameTime(0xFFFFFFFFu), float(65535 + 65535 / 16384.0));
}
