#include "scenes/spheres/sphere_rays_x86.h"

#if TARN_X86_SIMD
#include <cstdint>

#include "pixel/simd_intrinsics.h"

namespace sphere_rays_avx512 {
#include "pixel/double_lanes_avx512.h"
#include "scenes/spheres/sphere_rays_kernel.h"
}  // namespace sphere_rays_avx512

namespace sphere_rays_avx2 {

#include "pixel/double_lanes_avx2.h"
#include "scenes/spheres/sphere_rays_kernel.h"
}  // namespace sphere_rays_avx2

#endif
