#include "scenes/spheres/sphere_lanes_x86.h"

#if TARN_X86_SIMD
#include <cstdint>

#include "pixel/simd_intrinsics.h"
#include "scenes/spheres/glow_chain.h"

namespace sphere_avx512 {
#include "pixel/double_lanes_avx512.h"
#include "scenes/spheres/sphere_lanes_kernel.h"
}  // namespace sphere_avx512

namespace sphere_avx2 {
#include "pixel/double_lanes_avx2.h"
#include "scenes/spheres/sphere_lanes_kernel.h"
}  // namespace sphere_avx2

#endif
