// The look-at camera basis.
#include <gtest/gtest.h>

#include <cmath>

#include "pixel/camera.h"

namespace {
constexpr double Tolerance = 1e-6;

// Entries 0 to 8 hold the axes interleaved by world component, and entries 9 to 11 hold the offset
// added after projecting onto right, up and forward.
void expectBasis(const CameraBasis& b, const float (&expected)[12]) {
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(b.m[i], expected[i], Tolerance) << "entry " << i;
}

TEST(Camera, LookingDownTheZAxis) {
  CameraBasis b;
  lookAt(0, 0, -10, 0, 0, 0, 0, b);
  expectBasis(b, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 10});
  // The target lies at depth 10 straight ahead.
  EXPECT_NEAR(b.m[11], 10, Tolerance);
}

// A positive quarter turn takes up onto the unrolled right axis and right onto the negated up
// axis, so this pins the sign of the roll.
TEST(Camera, RollTurnsRightAndUp) {
  CameraBasis b;
  lookAt(0, 0, -10, 0, 0, 0, float(M_PI / 2), b);
  // right (0, -1, 0), up (1, 0, 0), forward (0, 0, 1), stored by world component.
  expectBasis(b, {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 10});
}

TEST(Camera, TranslationOnlyMovesTheOrigin) {
  CameraBasis a, b;
  lookAt(3, 4, -2, -1, 0.5, 7, 0.3f, a);
  lookAt(3 + 10, 4 - 20, -2 + 5, -1 + 10, 0.5 - 20, 7 + 5, 0.3f, b);
  // Exact equality can hold because target minus eye is (-4, -3.5, 9) in both calls, with no
  // rounding.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(a.m[i], b.m[i]) << i;
  for (int i = 9; i < 12; ++i) EXPECT_NE(a.m[i], b.m[i]) << i;
}

// World component of axis k, where 0 is right, 1 is up and 2 is forward; up's y, for example, is
// entry 3 * 1 + 1 = 4.
double axis(const CameraBasis& b, int k, int component) { return b.m[3 * component + k]; }

TEST(Camera, AxesAreOrthonormalAndRightHanded) {
  // Each row is eye, target, roll in radians.
  const float views[][7] = {{3, 4, -2, -1, 0.5, 7, 0.3f},
                            {0, 10, 0, 1, 0, 1, -2},
                            {-5, -5, 5, 5, 5, -5, 3.1f}};
  for (const auto& v : views) {
    CameraBasis b;
    lookAt(v[0], v[1], v[2], v[3], v[4], v[5], v[6], b);
    for (int k = 0; k < 3; ++k)
      for (int l = 0; l < 3; ++l) {
        double dot = 0;
        for (int i = 0; i < 3; ++i) dot += axis(b, k, i) * axis(b, l, i);
        EXPECT_NEAR(dot, k == l ? 1 : 0, Tolerance);
      }
    for (int i = 0; i < 3; ++i) {  // right x up = forward
      const int j = (i + 1) % 3, k = (i + 2) % 3;
      // The indices run cyclically: for i = 0, right.y * up.z - right.z * up.y must give
      // forward.x.
      EXPECT_NEAR(axis(b, 0, j) * axis(b, 1, k) - axis(b, 0, k) * axis(b, 1, j), axis(b, 2, i),
                  Tolerance);
    }
    // The eye is the camera-space origin; the target lies straight ahead.
    for (int k = 0; k < 3; ++k) {
      const double eye = v[0] * axis(b, k, 0) + v[1] * axis(b, k, 1) + v[2] * axis(b, k, 2) + b.m[9 + k];
      const double target = v[3] * axis(b, k, 0) + v[4] * axis(b, k, 1) + v[5] * axis(b, k, 2) + b.m[9 + k];
      // Looser than Tolerance, since coordinates up to 10 magnify the rounding in the axes.
      EXPECT_NEAR(eye, 0, 1e-5);
      if (k < 2) EXPECT_NEAR(target, 0, 1e-5);
      else EXPECT_GT(target, 0);
    }
    // At roll 0 the right axis is horizontal and up points upward.
    lookAt(v[0], v[1], v[2], v[3], v[4], v[5], 0, b);
    EXPECT_NEAR(axis(b, 0, 1), 0, Tolerance);
    EXPECT_GE(axis(b, 1, 1), 0);
  }
}

TEST(Camera, NormalizeMakesUnitLength) {
  // The length is 5, so the components become 3/5, 0 and -4/5, written in place.
  float v[3] = {3, 0, -4};
  normalize3(v);
  EXPECT_NEAR(v[0], 0.6, Tolerance);
  EXPECT_NEAR(v[1], 0, Tolerance);
  EXPECT_NEAR(v[2], -0.8, Tolerance);
}
}  // namespace
