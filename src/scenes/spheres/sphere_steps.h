#pragma once
// The sphere scene's steps that have vector fast paths, as one table: the portable
// functions by default, replaced by each instruction set's init function where it has a
// faster one with the same results. sphere_steps.cpp fills it for the level in use
// (pixel/simd_level.h); the tracer calls through the world's pointer to it
// (SphereWorld::steps).
#include <cstdint>

#include "pixel/simd_level.h"
#include "scenes/spheres/sphere_tracer.h"

// The portable entries (sphere_tracer.cpp, adaptive_sampling.cpp, post_process.cpp).
// The eye ray's nearest hit: sphere stays -1 and distance 1e20 when nothing is hit.
void nearestFromEyePortable(const SphereWorld& world, const float W[3], int& sphere,
                            double& distance);
// A ray from any origin: as above.
void nearestFromPortable(const SphereWorld& world, const float O[3], const float W[3], int& sphere,
                         double& distance);
// True when a shadow-casting sphere lies between the point and the light: U is the unit
// vector toward the light and h the distance to it less 0.01.
bool shadowedPortable(const SphereWorld& world, const double U[3], double h);
// addGlow.
void addGlowPortable(const float lightPos[3], const float O[3], const float W[3], double nearest,
                     double colour[3]);
// colours[n] = tracePrimary(world, world.eyePos, W[n], 4) for n < count, count at most
// MostPrimaryRays.
constexpr int MostPrimaryRays = 64;
void tracePrimaryRaysPortable(const SphereWorld& world, const float W[][3], int count,
                              RayColor* colours);
// A new sample's splats around centre, the sample word of its cell (at least 3 cells from
// the left and right edges and 5 rows from the top and bottom); rgb its colour, age bits
// clear.
void splatPortable(uint32_t* centre, uint32_t rgb);
// Grid rows 1..199 of the words' grid into screen rows 1..199, relaxed and aged.
void showAndRelaxRowsPortable(uint32_t* grid, uint32_t* screen);

struct SphereSteps {
  void (*nearestFromEye)(const SphereWorld& world, const float W[3], int& sphere,
                         double& distance) = nearestFromEyePortable;
  void (*nearestFrom)(const SphereWorld& world, const float O[3], const float W[3], int& sphere,
                      double& distance) = nearestFromPortable;
  bool (*shadowed)(const SphereWorld& world, const double U[3], double h) = shadowedPortable;
  void (*addGlow)(const float lightPos[3], const float O[3], const float W[3], double nearest,
                  double colour[3]) = addGlowPortable;
  void (*tracePrimaryRays)(const SphereWorld& world, const float W[][3], int count,
                           RayColor* colours) = tracePrimaryRaysPortable;
  void (*splat)(uint32_t* centre, uint32_t rgb) = splatPortable;
  void (*showAndRelaxRows)(uint32_t* grid, uint32_t* screen) = showAndRelaxRowsPortable;
};

// The table for the level in use.
const SphereSteps& sphereSteps();

// The table for a level: the portable entries, then each instruction set's up to it.
void fillSphereSteps(SphereSteps& steps, SimdLevel level);

// Each instruction set's entries (defined only in the builds that have it: the 128-bit
// ones in WebAssembly, TARN_SIMD128_WASM; the others where TARN_X86_SIMD).
void initSphereStepsSimd128(SphereSteps& steps);
void initSphereStepsAvx2(SphereSteps& steps);
void initSphereStepsAvx512(SphereSteps& steps);
