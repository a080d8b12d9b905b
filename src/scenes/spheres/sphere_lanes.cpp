// The tracer's per-sphere tests and the glow's samples in vector lanes: sixteen spheres or
// glow samples as two AVX-512 vectors, four AVX2 ones or eight of two doubles at the
// 128-bit level, the kernel of sphere_lanes_kernel.h compiled at each width. The results
// are the portable code's bits.
#include "scenes/spheres/sphere_vector_steps.h"

#if TARN_SIMD128_WASM || TARN_X86_SIMD
#include <cstdint>

#include "pixel/simd_intrinsics.h"
#include "scenes/spheres/glow_chain.h"
#endif

// Two lanes pay only in WebAssembly (sphere_steps.cpp).
#if TARN_SIMD128_WASM
namespace sphere_128 {
#include "pixel/double_lanes_128.h"
#include "scenes/spheres/sphere_lanes_kernel.h"
}  // namespace sphere_128
#endif

#if TARN_X86_SIMD
namespace sphere_avx512 {
#include "pixel/double_lanes_avx512.h"
#include "scenes/spheres/sphere_lanes_kernel.h"
}  // namespace sphere_avx512

namespace sphere_avx2 {
#include "pixel/double_lanes_avx2.h"
#include "scenes/spheres/sphere_lanes_kernel.h"
}  // namespace sphere_avx2
#endif
