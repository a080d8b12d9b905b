// convertTunnelLight at the 128-bit level (SSE4.1, or WebAssembly SIMD): the kernel of
// tunnel_light_kernel.h over four-int lanes, one block's four cells to a vector.
#include "scenes/tunnel/tunnel_light_x86.h"

#if TARN_SIMD128
#include <cstdint>

#include "pixel/simd_intrinsics.h"

namespace tunnel_light_128 {
#include "pixel/int_lanes_128.h"
#include "scenes/tunnel/tunnel_light_kernel.h"
}  // namespace tunnel_light_128
#endif
