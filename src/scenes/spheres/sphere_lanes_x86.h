#pragma once
// The tracer's per-sphere tests and the glow's samples in vector lanes: sixteen spheres or
// glow samples as two AVX-512 vectors (namespace sphere_avx512, used when
// SphereLanes::level is Avx512) or four AVX2 ones (sphere_avx2, level Avx2), the kernel
// written once in sphere_lanes_kernel.h; at the 128-bit level, eight two-double vectors
// (sphere_128, level Simd128, built where TARN_SIMD128 is 1). The results are the portable
// code's bits. The AVX widths are built only where TARN_X86_SIMD is 1.
#include "pixel/simd_level.h"
#include "scenes/spheres/sphere_table.h"

#if TARN_X86_SIMD

namespace sphere_avx512 {
#include "scenes/spheres/sphere_lanes_functions.h"
}  // namespace sphere_avx512

namespace sphere_avx2 {
#include "scenes/spheres/sphere_lanes_functions.h"
}  // namespace sphere_avx2

#endif

#if TARN_SIMD128
namespace sphere_128 {
#include "scenes/spheres/sphere_lanes_functions.h"
}  // namespace sphere_128
#endif
