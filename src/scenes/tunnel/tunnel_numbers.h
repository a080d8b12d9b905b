#pragma once
// The tunnel's real-to-integer and double-to-float conversions, defined for every value
// they can meet: truncation toward zero with NaN read as 0 and out-of-range values
// pinned to the end of the range, so a ray that misses or a light at a vanishing depth
// can never reach an undefined conversion.
#include <cfloat>
#include <cmath>
#include <cstdint>

inline int32_t truncToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v <= -2147483648.0) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

// Rounds to float once; magnitudes beyond the float range become the largest float.
inline float toFloatClamped(double v) {
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(v);
}
