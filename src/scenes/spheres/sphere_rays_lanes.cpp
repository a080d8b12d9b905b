// Primary rays from the eye traced whole in vector lanes, one ray to a lane (eight with
// AVX-512, four with AVX2, two at the 128-bit level): the kernel of sphere_rays_kernel.h compiled
// at each width. Each ray's colour is tracePrimary(world, world.eyePos, W[j], 4), the same bits.
#include "scenes/spheres/sphere_vector_steps.h"

#if TARN_SIMD128_WASM || TARN_X86_SIMD
#include <cstdint>

#include "pixel/simd_intrinsics.h"
#endif

// Two lanes pay only in WebAssembly (sphere_steps.cpp).
#if TARN_SIMD128_WASM
namespace sphere_128 {
#include "pixel/double_lanes_128.h"
#include "scenes/spheres/sphere_rays_kernel.h"
}  // namespace sphere_128
#endif

#if TARN_X86_SIMD

namespace sphere_avx512 {
#include "pixel/double_lanes_avx512.h"
#include "scenes/spheres/sphere_rays_kernel.h"
}  // namespace sphere_avx512

namespace sphere_avx2 {
#include "pixel/double_lanes_avx2.h"
#include "scenes/spheres/sphere_rays_kernel.h"
}  // namespace sphere_avx2
#endif
