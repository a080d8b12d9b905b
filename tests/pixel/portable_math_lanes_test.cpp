// The array forms of portableSin, portableCos and portableAtan2 against the scalar functions,
// bit for bit, at every vector level this processor supports: special values, the edges of
// each branch, and large random sets (about one argument in a hundred of those fails the
// fast path's rounding check and takes the slow one). Odd counts exercise partial vectors.
#include "pixel/portable_math_lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "math_test_support.h"
#include "pixel/portable_math.h"
#include "pixel/simd_level.h"

namespace {
// v and its neighbours, both signs.
void addAround(std::vector<double>& to, double v, int steps = 2) {
  for (double s : {v, -v}) {
    double d = s;
    for (int n = 0; n < steps; ++n) d = std::nextafter(d, -Inf);
    for (int n = 0; n <= 2 * steps; ++n, d = std::nextafter(d, Inf)) to.push_back(d);
  }
}

std::vector<double> hardAngles() {
  std::vector<double> x = {0.0,
                           -0.0,
                           Inf,
                           -Inf,
                           NaN,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           1e300,
                           -1e22};
  for (double v : {0x1p-26, 0x1p-27, 0.785, Pi / 4, 1.6e6, 1e-300, 1.0}) addAround(x, v);
  for (int k = -40; k <= 40; ++k) addAround(x, k * (Pi / 2));
  for (int k : {1000, 12345, 654321, 1018591}) addAround(x, k * (Pi / 2));
  for (int i = 0; i <= 52; ++i) addAround(x, (i + 0.5) / 64, 1);  // table entry boundaries
  Random random{11};
  for (int i = 0; i < 300000; ++i) x.push_back(random.uniform(-2000, 2000));
  for (int i = 0; i < 100000; ++i) x.push_back(random.logUniform(-30, 22));
  for (int i = 0; i < 3; ++i) x.push_back(random.uniform(-1, 1));  // an odd count
  return x;
}

std::vector<SimdLevel> levelsHere() {
  std::vector<SimdLevel> levels;
  for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Simd128, SimdLevel::Avx2, SimdLevel::Avx512})
    if (static_cast<int>(level) <= static_cast<int>(supportedSimdLevel())) levels.push_back(level);
  return levels;
}

template <typename Compare>
void atEveryLevel(Compare compare) {
  const SimdLevel before = simdLevel();
  for (SimdLevel level : levelsHere()) {
    setSimdLevel(level);
    SCOPED_TRACE(simdLevelName(level));
    compare();
  }
  setSimdLevel(before);
}

TEST(PortableMathLanes, SinAndCosMatchTheScalarFunctions) {
  const std::vector<double> x = hardAngles();
  const int count = static_cast<int>(x.size());
  atEveryLevel([&] {
    std::vector<double> sin(x.size()), cos(x.size());
    portableSinLanes(x.data(), sin.data(), count);
    portableCosLanes(x.data(), cos.data(), count);
    for (size_t i = 0; i < x.size(); ++i) {
      ASSERT_EQ(bitsOf(sin[i]), bitsOf(portableSin(x[i]))) << "sin(" << x[i] << ")";
      ASSERT_EQ(bitsOf(cos[i]), bitsOf(portableCos(x[i]))) << "cos(" << x[i] << ")";
    }
    // In place, and a short run that fills no whole vector.
    std::vector<double> inPlace(x.begin(), x.begin() + 13);
    portableSinLanes(inPlace.data(), inPlace.data(), 13);
    for (int i = 0; i < 13; ++i) ASSERT_EQ(bitsOf(inPlace[i]), bitsOf(sin[i])) << x[i];
  });
}

TEST(PortableMathLanes, Atan2MatchesTheScalarFunction) {
  std::vector<double> y, x;
  const double special[] = {0.0, -0.0, 1.0, -1.0, Inf, -Inf, NaN, 1e-310, 1e308, -1e-308};
  for (double a : special)
    for (double b : special) {
      y.push_back(a);
      x.push_back(b);
    }
  // The edges of the ratio's range (tiny below 2^-56) and of its unscaled denominators.
  for (double v : {0x1p-56, 0x1p-400, 0x1p400, 1.0 / 128, 1.0}) {
    std::vector<double> around;
    addAround(around, v);
    for (double a : around) {
      y.insert(y.end(), {a, 1.0, a, a, -1.0});
      x.insert(x.end(), {1.0, a, a * 3, -a, a});
    }
  }
  Random random{12};
  for (int i = 0; i < 300000; ++i) {
    y.push_back(random.uniform(-1e4, 1e4));
    x.push_back(random.uniform(-1e4, 1e4));
  }
  for (int i = 0; i < 50000; ++i) {
    const double big = random.uniform(-1e4, 1e4), small = random.logUniform(-60, 0) * big;
    y.insert(y.end(), {small, big, big, random.logUniform(-1074, -1000)});
    x.insert(x.end(), {big, small, big * (1 + random.uniform(-1e-3, 1e-3)),
                       random.logUniform(-1074, -1000)});
  }
  y.push_back(0.5);  // an odd count
  x.push_back(-0.25);
  const int count = static_cast<int>(x.size());
  atEveryLevel([&] {
    std::vector<double> angle(x.size());
    portableAtan2Lanes(y.data(), x.data(), angle.data(), count);
    for (size_t i = 0; i < x.size(); ++i)
      ASSERT_EQ(bitsOf(angle[i]), bitsOf(portableAtan2(y[i], x[i])))
          << "atan2(" << y[i] << ", " << x[i] << ")";
    std::vector<double> inPlace(x.begin(), x.begin() + 11);
    portableAtan2Lanes(y.data(), inPlace.data(), inPlace.data(), 11);
    for (int i = 0; i < 11; ++i) ASSERT_EQ(bitsOf(inPlace[i]), bitsOf(angle[i])) << i;
  });
}
}  // namespace
