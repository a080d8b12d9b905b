// The vector entries of convertTunnelLight: the kernel of tunnel_light_kernel.h compiled at
// each width, four blocks' cells side by side with AVX-512, two with AVX2, one at the
// 128-bit level.
#include "scenes/tunnel/tunnel_vector_steps.h"

#if TARN_SIMD128
#include <cstdint>

#include "pixel/simd_intrinsics.h"

namespace tunnel_128 {
#include "pixel/int_lanes_128.h"
#include "scenes/tunnel/tunnel_light_kernel.h"
}  // namespace tunnel_128
#endif

#if TARN_X86_SIMD
namespace tunnel_avx512 {
#include "pixel/int_lanes_avx512.h"
#include "scenes/tunnel/tunnel_light_kernel.h"
}  // namespace tunnel_avx512

namespace tunnel_avx2 {
#include "pixel/int_lanes_avx2.h"
#include "scenes/tunnel/tunnel_light_kernel.h"
}  // namespace tunnel_avx2
#endif
