#pragma once
// The vector entries of SphereSteps, one namespace per instruction set (only where
// the builds that have it): the per-sphere tests and the glow in lanes of spheres or samples
// (sphere_lanes_kernel.h, compiled per width in sphere_lanes.cpp), whole primary rays one
// to a lane (sphere_rays_kernel.h, in sphere_rays_lanes.cpp), and AVX-512's splat and
// post-processing.
#include "scenes/spheres/sphere_steps.h"

#if TARN_SIMD128_WASM  // with SSE4.1 two lanes were slower than the portable code
namespace sphere_128 {
void nearestFromEye(const SphereWorld& world, const float W[3], int& sphere, double& distance);
void nearestFrom(const SphereWorld& world, const float O[3], const float W[3], int& sphere,
                 double& distance);
bool shadowed(const SphereWorld& world, const double U[3], double h);
void addGlow(const float lightPos[3], const float O[3], const float W[3], double nearest,
             double colour[3]);
void tracePrimaryRays(const SphereWorld& world, const float W[][3], int count, RayColor* colours);
}  // namespace sphere_128
#endif

#if TARN_X86_SIMD
namespace sphere_avx512 {
void nearestFromEye(const SphereWorld& world, const float W[3], int& sphere, double& distance);
void nearestFrom(const SphereWorld& world, const float O[3], const float W[3], int& sphere,
                 double& distance);
bool shadowed(const SphereWorld& world, const double U[3], double h);
void addGlow(const float lightPos[3], const float O[3], const float W[3], double nearest,
             double colour[3]);
void tracePrimaryRays(const SphereWorld& world, const float W[][3], int count, RayColor* colours);
void splat(uint32_t* centre, uint32_t rgb);               // splat_avx512.cpp
void showAndRelaxRows(uint32_t* grid, uint32_t* screen);  // post_process_avx512.cpp
}  // namespace sphere_avx512

namespace sphere_avx2 {
void nearestFromEye(const SphereWorld& world, const float W[3], int& sphere, double& distance);
void nearestFrom(const SphereWorld& world, const float O[3], const float W[3], int& sphere,
                 double& distance);
bool shadowed(const SphereWorld& world, const double U[3], double h);
void addGlow(const float lightPos[3], const float O[3], const float W[3], double nearest,
             double colour[3]);
void tracePrimaryRays(const SphereWorld& world, const float W[][3], int count, RayColor* colours);
}  // namespace sphere_avx2
#endif
