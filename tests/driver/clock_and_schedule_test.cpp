// The music clock, the shared generator and the scene schedule.
#include <gtest/gtest.h>

#include <limits>

#include "base/fill_words.h"
#include "base/random15.h"
#include "base/song_clock.h"
#include "driver/schedule.h"

// Random15 starts at state 1, so the first two numbers here, 41 and 18467, are the draws the
// schedule tests below put into their expected values.
TEST(Random15, FirstResultsFromStateOne) {
  Random15 random;
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int value : expected) EXPECT_EQ(random.next(), value);
}

// A word holds an order and a fraction in units of 1/16384 of an order; a row is 256 units, so row
// 32 gives 8192 / 16384 = 0.5. The fraction may pass a whole order: all bits set give 65535 +
// 3.99994.
TEST(SongClock, PositionWords) {
  struct Case {
    uint32_t word;
    double time;
  } cases[] = {
      {0, 0.0},
      {makePositionWord(2, 0), 2.0},
      {makePositionWord(8, 0, 131), 8.0 + 131 / 16384.0},
      {makePositionWord(8, 0, 132), 8.008056640625},
      {makePositionWord(19, 0), 19.0},
      {makePositionWord(8, 32), 8.5},
      {0xFFFFFFFFu, 65535 + 65535 / 16384.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(songTimeFromPosition(c.word), c.time) << c.word;
}

namespace {
// How many numbers a schedule row drew from the generator.
int drawsFor(float t, ScheduledStep* step = nullptr) {
  Random15 random;
  ScheduledStep s = scheduleFor(t, random);
  if (step) *step = s;
  Random15 probe;
  for (int n = 0; n < 4; ++n) {
    if (probe.state == random.state) return n;
    probe.next();
  }
  return -1;
}
}  // namespace

// Each boundary is tried from both sides, because a wrong draw count would shift every later
// number from the shared generator. The flash lasts through 131 / 16384 past order 8 and the
// tunnel starts at 132 / 16384. NaN must land in the finale without drawing.
TEST(Schedule, RowsBoundariesAndDraws) {
  struct Case {
    float t;
    SceneStep step;
    int draws;
  } cases[] = {
      {-1.0f, SceneStep::Title, 1},
      {0.0f, SceneStep::Title, 1},
      {1.999f, SceneStep::Title, 1},
      {2.0f, SceneStep::Title, 2},
      {7.25f, SceneStep::Title, 2},
      {7.999f, SceneStep::Title, 2},
      {8.0f, SceneStep::WhiteFlash, 0},
      {float(8 + 131 / 16384.0), SceneStep::WhiteFlash, 0},
      {8.008056640625f, SceneStep::Tunnel, 0},
      {13.999f, SceneStep::Tunnel, 0},
      {14.0f, SceneStep::Spheres, 0},
      {17.999f, SceneStep::Spheres, 0},
      {18.0f, SceneStep::Finale, 0},
      {19.0f, SceneStep::Finale, 0},
      {20.5f, SceneStep::Finale, 0},
      {65538.99f, SceneStep::Finale, 0},
      {std::numeric_limits<float>::quiet_NaN(), SceneStep::Finale, 0},
  };
  for (const Case& c : cases) {
    ScheduledStep s{};
    EXPECT_EQ(drawsFor(c.t, &s), c.draws) << c.t;
    EXPECT_EQ(s.step, c.step) << c.t;
    // The scene the capture and the page are told of is the one the schedule picks.
    EXPECT_EQ(sceneAt(c.t).step, c.step) << c.t;
  }
}

TEST(Schedule, Arguments) {
  Random15 random;
  ScheduledStep s = scheduleFor(0.0f, random);
  EXPECT_EQ(s.first, 0.0f);
  EXPECT_EQ(s.second, 0.0f);

  // Below 2: b = t * (r / 32768 + 2 t^2) * 0.5 with the first draw (41).
  random = Random15{};
  s = scheduleFor(1.5f, random);
  EXPECT_EQ(s.second, float(1.5 * (41 / 32768.0 + 2 * 1.5 * 1.5) * 0.5));

  // From 2: r1 then r2 (41, 18467); v = (r1 / 65536 + 3) / ((t - 2) * 5 + 1).
  random = Random15{};
  s = scheduleFor(3.0f, random);
  const double v3 = (41 / 65536.0 + 3) / (1 * 5 + 1);
  EXPECT_EQ(s.second, float(18467 / 65536.0 + v3 + 1.5));

  // Starting over makes 41 and 18467 the draws again; otherwise this call would take the third and
  // fourth numbers. The extra factor here is 8.25 - 7.5 = 0.75.
  random = Random15{};
  s = scheduleFor(7.5f, random);
  const double v75 = (41 / 65536.0 + 3) / (5.5 * 5 + 1);
  EXPECT_EQ(s.second, float((18467 / 65536.0 + v75 + 1.5) * (8.25 - 7.5)));

  // The tunnel counts its time from order 8, flash included, and the spheres from order 14.
  // Neither draws, so the generator needs no reset.
  s = scheduleFor(8.008056640625f, random);
  EXPECT_EQ(s.first, float(8.008056640625 - 8));
  s = scheduleFor(15.5f, random);
  EXPECT_EQ(s.first, 1.5f);
  // The finale restarts at 7.5 at order 19, below the 10 just before it.
  s = scheduleFor(18.999f, random);
  EXPECT_NEAR(s.first, 9.99f, 1e-4);
  s = scheduleFor(19.0f, random);
  EXPECT_EQ(s.first, 7.5f);
  // Ten units an order from the restart: 7.5 + (20 - 19) * 10 = 17.5.
  s = scheduleFor(20.0f, random);
  EXPECT_EQ(s.first, 17.5f);
}

// The count is in words, not bytes: words 0 and 4 stand guard on either side of the three filled,
// and a count of 0 stores nothing.
TEST(FillWords, StoresCountWordsOnly) {
  uint32_t words[5] = {1, 2, 3, 4, 5};
  FillWords(words + 1, 3, 0xABCDEF01u);
  EXPECT_EQ(words[0], 1u);
  EXPECT_EQ(words[1], 0xABCDEF01u);
  EXPECT_EQ(words[3], 0xABCDEF01u);
  EXPECT_EQ(words[4], 5u);
  FillWords(words, 0, 7);
  EXPECT_EQ(words[0], 1u);
}
