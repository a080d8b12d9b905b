#pragma once
// Real-to-integer conversion that is defined for every value it can meet: truncation
// toward zero inside [lo, hi], the nearer bound outside it, and 0 (pinned into the range)
// for NaN. Inside the range it is the plain truncation, so callers pick bounds beyond
// which the result no longer changes what they draw.
#include <cstdint>

inline int32_t truncateToRange(double v, int32_t lo = INT32_MIN, int32_t hi = INT32_MAX) {
  if (v != v) return lo > 0 ? lo : (hi < 0 ? hi : 0);
  if (v <= lo) return lo;
  if (v >= hi) return hi;
  return static_cast<int32_t>(v);
}
