// The feedback pass with AVX2: the kernel of title_feedback_kernel.h over eight-int lanes.
#include "scenes/title/title_vector_steps.h"

#if TARN_X86_SIMD
#include <cstdint>

#include "pixel/simd_intrinsics.h"

namespace title_avx2 {
#include "pixel/int_lanes_avx2.h"
#include "scenes/title/title_feedback_kernel.h"
}  // namespace title_avx2
#endif
