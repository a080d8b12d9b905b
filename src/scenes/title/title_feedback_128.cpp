// The feedback pass at the 128-bit level (SSE4.1, or WebAssembly SIMD): the kernel of
// title_feedback_kernel.h over four-int lanes.
#include "scenes/title/title_vector_steps.h"

#if TARN_SIMD128
#include <cstdint>

#include "pixel/simd_intrinsics.h"

namespace title_128 {
#include "pixel/int_lanes_128.h"
#include "scenes/title/title_feedback_kernel.h"
}  // namespace title_128
#endif
