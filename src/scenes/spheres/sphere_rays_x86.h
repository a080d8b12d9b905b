#pragma once
// Primary rays from the eye traced whole in vector lanes (sphere_rays_kernel.h): eight to
// an AVX-512 call (namespace sphere_rays_avx512), four to an AVX2 one (sphere_rays_avx2).
// Each ray's colour is tracePrimary(world, world.eyePos, W[j], 4), the same bits. Only
// built where TARN_X86_SIMD is 1.
#include "pixel/simd_level.h"
#include "scenes/spheres/sphere_tracer.h"

#if TARN_X86_SIMD

namespace sphere_rays_avx512 {
constexpr int RaysPerCall = 8;
void tracePrimaryRays(const SphereWorld& world, const float W[][3], RayColor* colours);
}  // namespace sphere_rays_avx512

namespace sphere_rays_avx2 {
constexpr int RaysPerCall = 4;
void tracePrimaryRays(const SphereWorld& world, const float W[][3], RayColor* colours);
}  // namespace sphere_rays_avx2

#endif
