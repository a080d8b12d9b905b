#include "scenes/spheres/sphere_rays_x86.h"

#if TARN_X86_SIMD
#include <cstdio>
namespace sphere_rays_avx512 {
long rayStats[8];
}
#include <cstdint>

#include "pixel/simd_intrinsics.h"

namespace sphere_rays_avx512 {
#include "pixel/double_lanes_avx512.h"
#include "scenes/spheres/sphere_rays_kernel.h"
}  // namespace sphere_rays_avx512

namespace sphere_rays_avx2 {
long rayStats[8];
}
namespace sphere_rays_avx2 {

#include "pixel/double_lanes_avx2.h"
#include "scenes/spheres/sphere_rays_kernel.h"
}  // namespace sphere_rays_avx2
struct P {
  ~P() {
    using namespace sphere_rays_avx512;
    fprintf(stderr, "stats %ld %ld %ld %ld %ld vec-levels %ld\n", rayStats[0], rayStats[1],
            rayStats[2], rayStats[3], rayStats[4], rayStats[5]);
  }
} p_;

#endif
