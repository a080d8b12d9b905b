// The vector entries of portableSinLanes, portableCosLanes and portableAtan2Lanes: the
// kernel of trig_lanes_kernel.h compiled at each width, eight lanes with AVX-512, four
// with AVX2, two at the 128-bit level.
#include "pixel/pixel_vector_steps.h"

#if TARN_SIMD128
#include <cstdint>

#include "pixel/atan_table.h"
#include "pixel/portable_math.h"
#include "pixel/simd_intrinsics.h"
#include "pixel/sin_cos_reduction.h"
#include "pixel/sin_cos_table.h"

namespace pixel_128 {
#include "pixel/double_lanes_128.h"
#include "pixel/trig_lanes_kernel.h"
}  // namespace pixel_128
#endif

#if TARN_X86_SIMD
namespace pixel_avx512 {
#include "pixel/double_lanes_avx512.h"
#include "pixel/trig_lanes_kernel.h"
}  // namespace pixel_avx512

namespace pixel_avx2 {
#include "pixel/double_lanes_avx2.h"
#include "pixel/trig_lanes_kernel.h"
}  // namespace pixel_avx2
#endif
