#pragma once
// The tunnel's real-to-integer and double-to-float conversions, defined for every value
// they can meet: truncation toward zero with NaN read as 0 and out-of-range values
// pinned to the end of the range, so a ray that misses or a light at a vanishing depth
// can never reach an undefined conversion.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "pixel/real_to_int.h"

// Truncation toward zero defined for every value (NaN gives 0).
inline int32_t truncToInt32(double v) { return truncateToRange(v); }

// Rounds to float once; magnitudes beyond the float range become the largest float.
inline float toFloatClamped(double v) {
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(v);
}
