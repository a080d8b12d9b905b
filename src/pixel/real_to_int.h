#pragma once
// Real-to-integer conversion that is defined for every value it can meet.
#include <climits>

// Truncates v toward zero after clamping it to [lo, hi]; NaN gives lo. Inside the range
// this is the plain truncation, so callers pick bounds beyond which the result no
// longer changes what they draw.
inline int truncateToRange(double v, int lo = INT_MIN, int hi = INT_MAX) {
  if (!(v > lo)) return lo;
  if (v >= hi) return hi;
  return static_cast<int>(v);
}
