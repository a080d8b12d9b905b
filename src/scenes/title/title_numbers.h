#pragma once
// Real-to-integer conversion for the title's tables: truncation toward zero, defined for
// every value: out-of-range values give the nearer bound, NaN gives 0.
#include <cstdint>

inline int32_t truncateClamped(double value, int32_t low, int32_t high) {
  if (value != value) return 0;
  if (value <= low) return low;
  if (value >= high) return high;
  return static_cast<int32_t>(value);
}
