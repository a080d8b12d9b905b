#pragma once
// The tracer's lanes (sphere_lanes_avx512.h) for processors with AVX2 but not AVX-512: four
// spheres or glow samples to a vector, the same IEEE operations per lane as the portable
// code, the hits chosen in table order by the same comparisons. Used when
// SphereLanes::level is Avx2.
#include "pixel/simd_level.h"
#include "scenes/spheres/sphere_table.h"

#if TARN_X86_SIMD

void nearestFromEyeAvx2(const SphereLanes& lanes, const float W[3], int& sphere,
                        double& distance);
void nearestFromAvx2(const SphereLanes& lanes, const float O[3], const float W[3], int& sphere,
                     double& distance);
bool shadowedAvx2(const SphereLanes& lanes, const double U[3], double h);
void addGlowAvx2(const float lightPos[3], const float O[3], const float W[3], double nearest,
                 double colour[3]);

#endif
