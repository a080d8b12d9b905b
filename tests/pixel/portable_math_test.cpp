// portableSin, portableCos, portableAtan2: the C library's special cases, agreement with
// glibc (which rounds these correctly in all but rare cases) and, wherever the two differ,
// proof from a 113-bit reference that ours is the nearer, i.e. the correctly rounded one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <quadmath.h>

#include "pixel/portable_math.h"
#include "math_test_support.h"

namespace {
// Same value and same sign of zero, or both NaN.
void expectSame(double expected, double actual, const char* what, double a, double b = 0) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what << "(" << a << ", " << b << ")";
  } else {
    EXPECT_EQ(bitsOf(expected), bitsOf(actual))
        << what << "(" << a << ", " << b << ") = " << actual << ", expected " << expected;
  }
}

// Counts disagreements with glibc; each must be one where ours is nearer the 113-bit value.
class Agreement {
 public:
  void check(double ours, double glibc, __float128 reference, const char* what, double a,
             double b = 0) {
    ++count_;
    if (bitsOf(ours) == bitsOf(glibc)) return;
    ++differ_;
    const __float128 ourError = fabsq(ours - reference);
    const __float128 glibcError = fabsq(glibc - reference);
    EXPECT_TRUE(ourError < glibcError) << what << "(" << a << ", " << b << "): ours " << ours
                                    << ", glibc " << glibc;
  }
  // glibc 2.36 returns the other neighbour of the exact value for about one argument in a
  // thousand (the exact value within about 0.001 ulp of a midpoint): allow 1 in 400.
  void expectRare() const {
    EXPECT_LE(differ_ * 400, count_) << differ_ << " of " << count_ << " differ";
  }

 private:
  long count_ = 0, differ_ = 0;
};

TEST(PortableMath, SinCosSpecialCases) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  struct Case {
    double x, sin, cos;
  } cases[] = {
      {0.0, 0.0, 1.0},       {-0.0, -0.0, 1.0},     {tiny, tiny, 1.0},
      {-tiny, -tiny, 1.0},   {1e-300, 1e-300, 1.0}, {0x1p-27, 0x1p-27, 1.0},
      {Inf, NaN, NaN},       {-Inf, NaN, NaN},      {NaN, NaN, NaN},
  };
  for (const Case& c : cases) {
    expectSame(c.sin, portableSin(c.x), "sin", c.x);
    expectSame(c.cos, portableCos(c.x), "cos", c.x);
  }
}

TEST(PortableMath, HugeArgumentsStayFiniteAndBounded) {
  for (double x : {1.6e6, 1e9, 1e15, 1e22, 1e300, std::numeric_limits<double>::max()}) {
    for (double v : {x, -x}) {
      const double s = portableSin(v), c = portableCos(v);
      EXPECT_TRUE(s >= -1 && s <= 1) << v;
      EXPECT_TRUE(c >= -1 && c <= 1) << v;
    }
  }
  EXPECT_EQ(portableSin(-1e22), -portableSin(1e22));
}

TEST(PortableMath, Atan2SpecialCases) {
  const double h = Pi / 2, q = Pi / 4;
  struct Case {
    double y, x, angle;
  } cases[] = {
      {0.0, 1.0, 0.0},        {-0.0, 1.0, -0.0},       {0.0, 0.0, 0.0},
      {-0.0, 0.0, -0.0},      {0.0, -0.0, Pi},         {-0.0, -0.0, -Pi},
      {0.0, -1.0, Pi},        {-0.0, -1.0, -Pi},       {1.0, 0.0, h},
      {-1.0, -0.0, -h},       {Inf, 1.0, h},           {-Inf, -1.0, -h},
      {Inf, Inf, q},          {-Inf, Inf, -q},         {Inf, -Inf, 3 * q},
      {-Inf, -Inf, -3 * q},   {1.0, Inf, 0.0},         {-1.0, Inf, -0.0},
      {1.0, -Inf, Pi},        {-1.0, -Inf, -Pi},       {NaN, 1.0, NaN},
      {1.0, NaN, NaN},        {NaN, NaN, NaN},         {1.0, 1.0, q},
      {-1e300, -1e300, -3 * q}, {1e-310, 1.0, 1e-310}, {1.0, 1e-310, h},
      {1e308, 1e-308, h},     {1e-308, -1e308, Pi},
  };
  for (const Case& c : cases) {
    expectSame(c.angle, portableAtan2(c.y, c.x), "atan2", c.y, c.x);
    expectSame(std::atan2(c.y, c.x), portableAtan2(c.y, c.x), "atan2 vs glibc", c.y, c.x);
  }
}

TEST(PortableMath, SinCosAgreeWithGlibc) {
  Random random{1};
  Agreement sin, cos;
  auto check = [&](double x) {
    sin.check(portableSin(x), std::sin(x), sinq(x), "sin", x);
    cos.check(portableCos(x), std::cos(x), cosq(x), "cos", x);
  };
  for (int i = 0; i < 1500000; ++i) check(random.uniform(-2000, 2000));
  for (int i = 0; i < 500000; ++i) check(random.logUniform(-30, 11));
  // Near multiples of pi/2, where the reduction cancels most.
  for (int k = -1200; k <= 1200; ++k) {
    const double x = k * (Pi / 2);
    for (double v = std::nextafter(x, -Inf), n = 0; n < 5; ++n, v = std::nextafter(v, Inf)) {
      check(v);
    }
  }
  sin.expectRare();
  cos.expectRare();
}

TEST(PortableMath, Atan2AgreesWithGlibc) {
  Random random{2};
  Agreement atan2;
  auto check = [&](double y, double x) {
    atan2.check(portableAtan2(y, x), std::atan2(y, x), atan2q(y, x), "atan2", y, x);
  };
  for (int i = 0; i < 2000000; ++i) check(random.uniform(-1e4, 1e4), random.uniform(-1e4, 1e4));
  for (int i = 0; i < 300000; ++i) {
    // Near the axes and the diagonals, and tiny against ordinary values.
    const double big = random.uniform(-1e4, 1e4), small = random.logUniform(-60, 0) * big;
    check(small, big);
    check(big, small);
    check(big, big * (1 + random.uniform(-1e-3, 1e-3)));
    check(random.logUniform(-1074, -1000), random.logUniform(-1074, -1000));
  }
  atan2.expectRare();
}

TEST(PortableMath, SymmetryAndMonotonicity) {
  Random random{3};
  for (int i = 0; i < 10000; ++i) {
    const double x = random.uniform(0, 2000), y = random.uniform(-1e4, 1e4);
    EXPECT_EQ(portableSin(-x), -portableSin(x)) << x;
    EXPECT_EQ(portableCos(-x), portableCos(x)) << x;
    EXPECT_EQ(portableAtan2(-y, x), -portableAtan2(y, x)) << y << ", " << x;
    const double s = portableSin(x), c = portableCos(x);
    EXPECT_NEAR(s * s + c * c, 1.0, 4e-16) << x;
  }
  // Along runs of consecutive doubles sin rises on (-pi/2, pi/2) and atan2 with y.
  for (double start : {-1.5, -0.7, -1e-3, 0.0, 0.6, 0.78, 0.79, 1.2, 1.57}) {
    double x = start, previous = portableSin(x), angle = portableAtan2(x, 1.0);
    for (int n = 0; n < 2000; ++n) {
      x = std::nextafter(x, Inf);
      const double s = portableSin(x), a = portableAtan2(x, 1.0);
      ASSERT_GE(s, previous) << x;
      ASSERT_GE(a, angle) << x;
      previous = s;
      angle = a;
    }
  }
}
}  // namespace
