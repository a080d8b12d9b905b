#pragma once
// The tracer's per-sphere tests and the glow's samples in AVX-512 lanes: each lane does the
// same IEEE operations in the same order as the portable code in sphere_tracer.cpp, and
// the hits are then chosen in table order by the same comparisons, so the results are the
// same bits. Only built where TARN_X86_SIMD is 1; used when SphereLanes::level is Avx512.
#include "pixel/simd_level.h"
#include "scenes/spheres/sphere_table.h"

#if TARN_X86_SIMD

// The eye ray's nearest hit: sphere stays -1 and distance 1e20 when nothing is hit.
void nearestFromEyeAvx512(const SphereLanes& lanes, const float W[3], int& sphere,
                          double& distance);

// A ray from any origin: as above.
void nearestFromAvx512(const SphereLanes& lanes, const float O[3], const float W[3],
                       int& sphere, double& distance);

// True when a shadow-casting sphere lies between the point and the light: U is the unit
// vector toward the light and h the distance to it less 0.01.
bool shadowedAvx512(const SphereLanes& lanes, const double U[3], double h);

// addGlow's marching, its samples' distances and glow factors computed in lanes.
void addGlowAvx512(const float lightPos[3], const float O[3], const float W[3], double nearest,
                   double colour[3]);

#endif
