// portableSin, portableCos and portableAtan2 over arrays: eight lanes at a time with
// AVX-512, four with AVX2 (the kernel in trig_lanes_kernel.h), the scalar functions at the
// portable level.
#include "pixel/portable_math_lanes.h"

#include "pixel/portable_math.h"
#include "pixel/simd_level.h"

#if TARN_X86_SIMD
#include <cstdint>

#include "pixel/atan_table.h"
#include "pixel/sin_cos_reduction.h"
#include "pixel/simd_intrinsics.h"
#include "pixel/sin_cos_table.h"

namespace lanes_avx512 {
#include "pixel/double_lanes_avx512.h"
#include "pixel/trig_lanes_kernel.h"
}  // namespace lanes_avx512

namespace lanes_avx2 {
#include "pixel/double_lanes_avx2.h"
#include "pixel/trig_lanes_kernel.h"
}  // namespace lanes_avx2
#endif

// The template argument 0 is added to each lane's quadrant, whose low bit then picks sin r or cos
// r; portableSin redoes the lanes the kernel rejects. With count 10, AVX-512 takes 8 lanes, then 2
// padded with zeros.
void portableSinLanes(const double* x, double* out, int count) {
#if TARN_X86_SIMD
  switch (simdLevel()) {
    case SimdLevel::Avx512:
      return lanes_avx512::sinCosLanes<0, portableSin>(x, out, count);
    case SimdLevel::Avx2:
      return lanes_avx2::sinCosLanes<0, portableSin>(x, out, count);
    // The portable level leaves the switch for the scalar loop below.
    default:
      break;
  }
#endif
  for (int i = 0; i < count; ++i) out[i] = portableSin(x[i]);
}

// Offset 1 uses cos x = sin(x + pi/2): for x = 3, k is 2 and the quadrant becomes 3, which selects
// cos r and a minus sign, giving -cos(3 - pi).
void portableCosLanes(const double* x, double* out, int count) {
#if TARN_X86_SIMD
  switch (simdLevel()) {
    case SimdLevel::Avx512:
      return lanes_avx512::sinCosLanes<1, portableCos>(x, out, count);
    case SimdLevel::Avx2:
      return lanes_avx2::sinCosLanes<1, portableCos>(x, out, count);
    default:
      break;
  }
#endif
  for (int i = 0; i < count; ++i) out[i] = portableCos(x[i]);
}

// No scalar function is passed here, as the kernel itself calls portableAtan2 for rejected lanes.
void portableAtan2Lanes(const double* y, const double* x, double* out, int count) {
#if TARN_X86_SIMD
  switch (simdLevel()) {
    case SimdLevel::Avx512:
      return lanes_avx512::atan2Lanes(y, x, out, count);
    case SimdLevel::Avx2:
      return lanes_avx2::atan2Lanes(y, x, out, count);
    default:
      break;
  }
#endif
  for (int i = 0; i < count; ++i) out[i] = portableAtan2(y[i], x[i]);
}
