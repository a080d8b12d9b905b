// The frame's placement on a screen: always a whole scale (crisp, even pixels), the
// largest that fits, centred on black.
#include <gtest/gtest.h>

#include "platform/frame_placement.h"

namespace {
TEST(FramePlacement, LargestWholeScaleCentredForCommonScreens) {
  struct Case {
    int screenWidth, screenHeight;
    FramePlacement expected;
  };
  const Case cases[] = {
      {1920, 1080, {160, 40, 1600, 1000, 5}},  // not 5.4: every pixel 5x5
      {1280, 1024, {0, 112, 1280, 800, 4}},
      {1366, 768, {203, 84, 960, 600, 3}},
      {1025, 768, {32, 84, 960, 600, 3}},      // odd leftover: the extra pixel on the right
      {2560, 1440, {160, 20, 2240, 1400, 7}},
      {3840, 2160, {320, 80, 3200, 2000, 10}},
      {1600, 1000, {0, 0, 1600, 1000, 5}},     // exactly 5x
      {640, 480, {0, 40, 640, 400, 2}},
      {320, 200, {0, 0, 320, 200, 1}},
      {800, 200, {240, 0, 320, 200, 1}},       // height decides
      {300, 180, {-10, -10, 320, 200, 1}},     // smaller than the frame: 1x, cut at the edges
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
    const FramePlacement p = placeFrame(c.screenWidth, c.screenHeight, 320, 200);
    EXPECT_EQ(p.scale, c.expected.scale);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
    EXPECT_EQ(p.width, 320 * p.scale);
    EXPECT_EQ(p.height, 200 * p.scale);
  }
}

TEST(FramePlacement, WindowScaleWithinNineTenthsOfTheDesktop) {
  // The window's rule: the whole scale that fits in nine tenths of the usable desktop.
  EXPECT_EQ(wholeScale(1280 * 9 / 10, 1024 * 9 / 10, 320, 200), 3);
  EXPECT_EQ(wholeScale(1920 * 9 / 10, 1050 * 9 / 10, 320, 200), 4);
  EXPECT_EQ(wholeScale(0, 0, 320, 200), 1);
}
}  // namespace
