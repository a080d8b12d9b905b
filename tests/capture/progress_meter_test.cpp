// The progress report: frames written of those the run writes, song time, the recent
// speed against real time, the time left at that speed.
#include "progress_meter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(ProgressMeter, DescribesFramesSpeedAndTimeLeft) {
  EXPECT_EQ(ProgressMeter::describe(600, 1200, 7.25f, 2.0, 5.0, false),
            "600/1200 frames  song time 7.250  2.00x real time  0:05 left");
  EXPECT_EQ(ProgressMeter::describe(30, 9000, 0.1f, 0.05, 2990.0, true),
            "[------------------------------] 30/9000 frames  song time 0.100  0.05x real time  "
            "49:50 left");
  EXPECT_EQ(ProgressMeter::describe(1200, 1200, 20.001f, 5.0, 0.0, true),
            "[##############################] 1200/1200 frames  song time 20.001  5.00x real time  "
            "0:00 left");
}

TEST(RecentRate, FollowsTheLastFewSecondsOnly) {
  RecentRate rate;
  EXPECT_EQ(rate.perSecond(), 0);  // one sample: no span yet
  // 4 s at 1,000 frames a second: younger than the window, so the whole run counts.
  uint64_t frames = 0;
  double t = 0;
  for (int i = 0; i <= 40; ++i, t += 0.1, frames += 100) rate.add(t, frames);
  EXPECT_NEAR(rate.perSecond(), 1000, 1e-6);
  // Then 10 s at 60 frames a second: the window holds only the new pace (a rate from the
  // start would still be near 330).
  for (int i = 0; i < 100; ++i) {
    t += 0.1, frames += 6;
    rate.add(t, frames);
  }
  EXPECT_NEAR(rate.perSecond(), 60, 1e-6);
  // Samples further apart than the window: the last two still give the pace.
  rate.add(t + 20, frames + 200);
  EXPECT_NEAR(rate.perSecond(), 10, 1e-6);
}

TEST(ProgressMeter, CountsOnlyTheFramesItWrites) {
  // Frames 0 to 2,999 drawn, 2,400 to 2,999 written (a capture from 40 s at 60 fps).
  char text[512] = {};
  FILE* out = fmemopen(text, sizeof text - 1, "w");
  ASSERT_NE(out, nullptr);
  ProgressMeter meter(ProgressMeter::Style::Lines, 2400, 3000, 60, out);
  meter.finish(3000, 11.5f);
  std::fclose(out);
  EXPECT_NE(std::string(text).find("tarn-capture: 600/600 frames  song time 11.500"),
            std::string::npos)
      << text;
}
