// What the portable math tests share: special values, bit patterns, and a small
// deterministic generator (splitmix64) with the argument spreads they draw from.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Pi = 3.141592653589793;

inline uint64_t bitsOf(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

struct Random {
  uint64_t state;
  uint64_t next() {  // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform(double lo, double hi) { return lo + (hi - lo) * double(next() >> 11) * 0x1p-53; }
  // |v| spread evenly over the binary exponents from 2^lo to 2^hi, random sign.
  double logUniform(int lo, int hi) {
    const double v = std::ldexp(uniform(1, 2), lo + int(next() % uint64_t(hi - lo)));
    return next() & 1 ? v : -v;
  }
};
}  // namespace
