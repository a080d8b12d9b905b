#pragma once
// The vector entries of TitleSteps, one namespace per instruction set (only in the builds
// that have it).
#include "scenes/title/title_steps.h"

#if TARN_SIMD128
namespace title_128 {
void feedback(TitleScene& scene, Random15& random);  // title_feedback_lanes.cpp
}  // namespace title_128
#endif

#if TARN_X86_SIMD
namespace title_avx2 {
void feedback(TitleScene& scene, Random15& random);  // title_feedback_lanes.cpp
}  // namespace title_avx2

namespace title_avx512 {
void feedback(TitleScene& scene, Random15& random);  // title_feedback_avx512.cpp
void compose(const TitleScene& scene, const TitlePicture& picture,
             uint32_t* screen);                    // title_composition_avx512.cpp
void brightness(BrightnessTable& table, float b);  // title_tables_avx512.cpp
void fadedPalette(FadedPalette& faded, const TitlePicture& picture);  // the same
}  // namespace title_avx512
#endif
