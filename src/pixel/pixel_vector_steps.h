#pragma once
// The vector entries of PixelSteps, one namespace per instruction set (the 128-bit one
// where TARN_SIMD128 is 1, the AVX ones where TARN_X86_SIMD is). pixel_steps.cpp puts them
// in the table.
#include "pixel/pixel_steps.h"

#if TARN_SIMD128
namespace pixel_128 {
void sinLanes(const double* x, double* out, int count);                     // trig_lanes.cpp
void cosLanes(const double* x, double* out, int count);                     // trig_lanes.cpp
void atan2Lanes(const double* y, const double* x, double* out, int count);  // trig_lanes.cpp
void glowProfileSteps(GlowProfile& profile, int steps,
                      const GlowStepInputs& in);  // glow_profile_lanes.cpp
}  // namespace pixel_128
#endif

#if TARN_X86_SIMD
namespace pixel_avx512 {
void sinLanes(const double* x, double* out, int count);                     // trig_lanes.cpp
void cosLanes(const double* x, double* out, int count);                     // trig_lanes.cpp
void atan2Lanes(const double* y, const double* x, double* out, int count);  // trig_lanes.cpp
void glowProfileSteps(GlowProfile& profile, int steps,
                      const GlowStepInputs& in);  // glow_profile_lanes.cpp
int lastLitEntry(const GlowProfile& profile);     // splat_glow_avx512.cpp
// The byte tables when they are there and the profile is dark from entry 255 on; else the
// portable entry.
void splatArea(LightBuffer& target, const DistanceTables& distance, int table,
               const GlowProfile& profile, int last,
               const SplatArea& area);              // splat_glow_avx512.cpp
void fillDistanceTables(DistanceTables& distance);  // distance_tables_avx512.cpp; also
                                                    // allocates and fills the byte copies
}  // namespace pixel_avx512

namespace pixel_avx2 {
void sinLanes(const double* x, double* out, int count);
void cosLanes(const double* x, double* out, int count);
void atan2Lanes(const double* y, const double* x, double* out, int count);
void glowProfileSteps(GlowProfile& profile, int steps, const GlowStepInputs& in);
}  // namespace pixel_avx2
#endif
