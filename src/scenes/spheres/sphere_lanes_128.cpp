// The tracer's sphere tests and glow samples at the 128-bit level (SSE4.1, or WebAssembly
// SIMD): the kernel of sphere_lanes_kernel.h over two-double lanes.
#include "scenes/spheres/sphere_lanes_x86.h"

#if TARN_SIMD128
#include <cstdint>

#include "pixel/simd_intrinsics.h"
#include "scenes/spheres/glow_chain.h"

namespace sphere_128 {
#include "pixel/double_lanes_128.h"
#include "scenes/spheres/sphere_lanes_kernel.h"
}  // namespace sphere_128
#endif
