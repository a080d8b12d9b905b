#pragma once
// Primary rays from the eye traced whole in vector lanes (sphere_rays_kernel.h): eight to
// an AVX-512 vector (namespace sphere_rays_avx512), four to an AVX2 one (sphere_rays_avx2).
// Ray j's colour is tracePrimary(world, world.eyePos, W[j], 4), the same bits, for up to
// MostPrimaryRays rays a call. Only built where TARN_X86_SIMD is 1.
#include "pixel/simd_level.h"
#include "scenes/spheres/sphere_tracer.h"

#if TARN_X86_SIMD

constexpr int MostPrimaryRays = 64;

namespace sphere_rays_avx512 {
void tracePrimaryRays(const SphereWorld& world, const float W[][3], int count, RayColor* colours);
}  // namespace sphere_rays_avx512

namespace sphere_rays_avx2 {
void tracePrimaryRays(const SphereWorld& world, const float W[][3], int count, RayColor* colours);
}  // namespace sphere_rays_avx2

#endif
