// The feedback pass in integer lanes: the kernel of title_feedback_kernel.h compiled at
// each width, four cells a step at the 128-bit level (SSE4.1, or WebAssembly SIMD), eight
// with AVX2.
#include "scenes/title/title_vector_steps.h"

#if TARN_SIMD128
#include <cstdint>

#include "pixel/simd_intrinsics.h"

namespace title_128 {
#include "pixel/int_lanes_128.h"
#include "scenes/title/title_feedback_kernel.h"
}  // namespace title_128
#endif

#if TARN_X86_SIMD
namespace title_avx2 {
#include "pixel/int_lanes_avx2.h"
#include "scenes/title/title_feedback_kernel.h"
}  // namespace title_avx2
#endif
