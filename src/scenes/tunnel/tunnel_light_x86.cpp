#include "scenes/tunnel/tunnel_light_x86.h"

#if TARN_X86_SIMD
#include <cstdint>

#include "pixel/simd_intrinsics.h"

namespace tunnel_light_avx512 {
#include "pixel/int_lanes_avx512.h"
#include "scenes/tunnel/tunnel_light_kernel.h"
}  // namespace tunnel_light_avx512

namespace tunnel_light_avx2 {
#include "pixel/int_lanes_avx2.h"
#include "scenes/tunnel/tunnel_light_kernel.h"
}  // namespace tunnel_light_avx2
#endif
