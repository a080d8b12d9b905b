// The only file of the finale that reads the vector level.
#include "scenes/finale/finale_steps.h"

#include "scenes/finale/finale_vector_steps.h"

namespace {
FinaleSteps table;
// The bool is there so that its initialiser registers the refill callback while the program's
// statics are set up.
[[maybe_unused]] const bool registered =
    registerStepTable([](SimdLevel level) { fillFinaleSteps(table, level); });
}  // namespace

const FinaleSteps& finaleSteps() { return table; }

void fillFinaleSteps(FinaleSteps& steps, SimdLevel level) {
  // Starting from the defaults puts the portable entries back, so refilling at a lower level
  // leaves no faster entry behind.
  steps = FinaleSteps{};
#if TARN_SIMD128
  if (levelAtLeast(level, SimdLevel::Simd128)) initFinaleStepsSimd128(steps);
#endif
#if TARN_X86_SIMD
  // Ascending order matters: each init overwrites what the one before it set, so the highest level
  // reached wins.
  if (levelAtLeast(level, SimdLevel::Avx2)) initFinaleStepsAvx2(steps);
  if (levelAtLeast(level, SimdLevel::Avx512)) initFinaleStepsAvx512(steps);
#endif
  (void)level;
}

#if TARN_SIMD128
void initFinaleStepsSimd128(FinaleSteps& steps) {
  steps.convertLight = finale_128::convertLight;
  steps.compose = finale_128::compose;
}
#endif

#if TARN_X86_SIMD
// Leaves palette alone, so at this level the portable palette entry stays in place.
void initFinaleStepsAvx2(FinaleSteps& steps) {
  steps.convertLight = finale_avx2::convertLight;
  steps.compose = finale_avx2::compose;
}

void initFinaleStepsAvx512(FinaleSteps& steps) {
  steps.convertLight = finale_avx512::convertLight;
  steps.compose = finale_avx512::compose;
  steps.palette = finale_avx512::palette;
}
#endif
