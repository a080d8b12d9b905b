// The heard-sample estimate of the desktop audio back end, on made-up callback times.
#include "platform/sdl/heard_clock.h"

#include <gtest/gtest.h>

namespace {
constexpr int Rate = 44100;
constexpr double Frame = 1.0 / Rate;

TEST(HeardClock, FollowsTheBufferNowSoundingAndHoldsWhenTheCallbackIsLate) {
  HeardClock clock(Rate, 512, 0);
  EXPECT_EQ(clock.heardAt(5.0), 0u) << "before the first callback";
  clock.delivered(10.0, 512);
  clock.delivered(10.0 + 512 * Frame, 512);  // second buffer starts sounding now
  const double t = 10.0 + 512 * Frame;
  const struct {
    double at;
    uint64_t heard;
  } cases[] = {
      {t - 1.0, 512},                // a clock read from before the callback: its anchor
      {t, 512},                      // the first sample of the buffer just handed over
      {t + 100.5 * Frame, 612},      // advances with the wall clock inside the buffer
      {t + 511.5 * Frame, 1023},     //
      {t + 5000 * Frame, 1024},      // late callback: holds at the end of what was given
  };
  for (const auto& c : cases) EXPECT_EQ(clock.heardAt(c.at), c.heard) << "at " << c.at;
}

TEST(HeardClock, DriverQueueDelaysWhatIsHeard) {
  HeardClock clock(Rate, 512, 1024);
  clock.delivered(1.0, 512);
  EXPECT_EQ(clock.heardAt(1.0 + 300 * Frame), 0u) << "still inside the driver's queue";
  clock.delivered(1.0 + 512 * Frame, 512);
  clock.delivered(1.0 + 1024 * Frame, 512);
  clock.delivered(1.0 + 1536 * Frame, 512);
  EXPECT_EQ(clock.heardAt(1.0 + 1536.5 * Frame), 512u);
  EXPECT_EQ(clock.deliveredFrames(), 2048u);
}
}  // namespace
