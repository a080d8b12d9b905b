// The progress report's numbers: frames, song time, speed against real time, time left.
#include "progress_meter.h"

#include <gtest/gtest.h>

TEST(ProgressMeter, ReportsSpeedAndTimeLeft) {
  // 600 frames at 60 fps are 10 s of demo; done in 5 s that is twice real time, and the
  // other 600 frames take 5 s more.
  EXPECT_EQ(ProgressMeter::describe(600, 1200, 7.25f, 60, 5.0, false),
            "600/1200 frames  song time 7.250  2.00x real time  0:05 left");
  EXPECT_EQ(ProgressMeter::describe(30, 9000, 0.1f, 60, 10.0, true),
            "[------------------------------] 30/9000 frames  song time 0.100  0.05x real time  "
            "49:50 left");
  EXPECT_EQ(ProgressMeter::describe(1200, 1200, 20.001f, 60, 4.0, true),
            "[##############################] 1200/1200 frames  song time 20.001  5.00x real time  "
            "0:00 left");
}
