#pragma once
// The vector entries of FinaleSteps, one namespace per instruction set (the 128-bit one
// where TARN_SIMD128 is 1, the AVX ones where TARN_X86_SIMD is). The light conversions work the standard light tables out
// (fillLightTables'); the compositions take tables of carry-guarded colours (top byte
// zero).
#include "scenes/finale/finale_steps.h"

#if TARN_SIMD128
namespace finale_128 {
void convertLight(Lighting& lighting);  // finale_composition_128.cpp
void compose(LightBuffer& light, const FinaleScene& scene, const Pictures& pictures, bool withGrey,
             uint32_t* screen);
}  // namespace finale_128
#endif

#if TARN_X86_SIMD
namespace finale_avx512 {
void convertLight(Lighting& lighting);  // finale_composition_avx512.cpp
void compose(LightBuffer& light, const FinaleScene& scene, const Pictures& pictures, bool withGrey,
             uint32_t* screen);  // the same
void palette(FinaleScene& scene, const Palette& palette,
             double level);  // finale_palette_avx512.cpp
}  // namespace finale_avx512

namespace finale_avx2 {
void convertLight(Lighting& lighting);  // finale_composition_avx2.cpp
void compose(LightBuffer& light, const FinaleScene& scene, const Pictures& pictures, bool withGrey,
             uint32_t* screen);
}  // namespace finale_avx2
#endif
