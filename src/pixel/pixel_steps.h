#pragma once
// The steps of src/pixel that have vector fast paths, as one table: the portable
// functions by default, replaced by each instruction set's init function where it has a
// faster one with the same results. pixel_steps.cpp fills the table for the level in use
// (pixel/simd_level.h); the public functions (portableSinLanes, buildGlowProfile,
// splatGlow, buildDistanceTables) call through it.
#include <cstdint>

#include "pixel/glow_sprites.h"
#include "pixel/simd_level.h"

// The inputs of the glow profile's steps, as the step loop uses them.
struct GlowStepInputs {
  double m, g;       // core falloff and ring sharpness
  double ring[3];    // red, green and half the blue ring strength
  double radius[3];  // the rings' radii
  double peak[3];    // red, green and half the blue core peak
};

// The cells a sprite adds to: rows [firstRow, endRow), columns [firstColumn, endColumn)
// of the LightBuffer; cell (r, c) reads entry (r + cy, c + cx) of its distance table.
struct SplatArea {
  int firstRow, endRow, firstColumn, endColumn, cx, cy;
};

// The portable entries.
void sinLanesPortable(const double* x, double* out, int count);
void cosLanesPortable(const double* x, double* out, int count);
void atan2LanesPortable(const double* y, const double* x, double* out, int count);
// Entries 0 .. steps - 1 of the profile (step 2 j in entry j), zero from there to 249.
void glowProfileStepsPortable(GlowProfile& profile, int steps, const GlowStepInputs& in);
// The last profile entry that holds light (-1: none).
int lastLitEntryPortable(const GlowProfile& profile);
// Adds the profile into area through distance table `table` (py * 2 + px); every cell
// whose index is beyond `last` reads dark.
void splatAreaPortable(LightBuffer& target, const DistanceTables& distance, int table,
                       const GlowProfile& profile, int last, const SplatArea& area);
// The four allocated tables' indices (the byte copies released).
void fillDistanceTablesPortable(DistanceTables& distance);

struct PixelSteps {
  void (*sinLanes)(const double* x, double* out, int count) = sinLanesPortable;
  void (*cosLanes)(const double* x, double* out, int count) = cosLanesPortable;
  void (*atan2Lanes)(const double* y, const double* x, double* out, int count) = atan2LanesPortable;
  void (*glowProfileSteps)(GlowProfile& profile, int steps,
                           const GlowStepInputs& in) = glowProfileStepsPortable;
  int (*lastLitEntry)(const GlowProfile& profile) = lastLitEntryPortable;
  void (*splatArea)(LightBuffer& target, const DistanceTables& distance, int table,
                    const GlowProfile& profile, int last,
                    const SplatArea& area) = splatAreaPortable;
  void (*fillDistanceTables)(DistanceTables& distance) = fillDistanceTablesPortable;
};

// The table for the level in use.
const PixelSteps& pixelSteps();

// The table for a level: the portable entries, then each instruction set's up to it.
void fillPixelSteps(PixelSteps& steps, SimdLevel level);

// Each instruction set's entries (defined only where TARN_SIMD128, and for the AVX ones
// TARN_X86_SIMD, is 1).
void initPixelStepsSimd128(PixelSteps& steps);
void initPixelStepsAvx2(PixelSteps& steps);
void initPixelStepsAvx512(PixelSteps& steps);
