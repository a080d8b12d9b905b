// The only file of the title that reads the vector level.
#include "scenes/title/title_steps.h"

#include "scenes/title/title_vector_steps.h"

namespace {
// Keeps one table of step functions, refilled through the callback registered below and read
// through titleSteps(). Each instruction set overwrites only the entries it replaces.
TitleSteps table;
[[maybe_unused]] const bool registered =
    registerStepTable([](SimdLevel level) { fillTitleSteps(table, level); });
}  // namespace

const TitleSteps& titleSteps() { return table; }

void fillTitleSteps(TitleSteps& steps, SimdLevel level) {
  // Resetting first keeps a refill at a lower level from retaining a higher level's pointers.
  steps = TitleSteps{};
#if TARN_SIMD128
  if (levelAtLeast(level, SimdLevel::Simd128)) initTitleStepsSimd128(steps);
#endif
#if TARN_X86_SIMD
  // The order must ascend, as the last writer wins: at Avx2, feedback ends as title_avx2::feedback
  // while the other three stay portable.
  if (levelAtLeast(level, SimdLevel::Avx2)) initTitleStepsAvx2(steps);
  if (levelAtLeast(level, SimdLevel::Avx512)) initTitleStepsAvx512(steps);
#endif
  (void)level;
}

#if TARN_SIMD128
void initTitleStepsSimd128(TitleSteps& steps) { steps.feedback = title_128::feedback; }
#endif

#if TARN_X86_SIMD
void initTitleStepsAvx2(TitleSteps& steps) { steps.feedback = title_avx2::feedback; }

void initTitleStepsAvx512(TitleSteps& steps) {
  steps.feedback = title_avx512::feedback;
  steps.compose = title_avx512::compose;
  steps.brightness = title_avx512::brightness;
  steps.fadedPalette = title_avx512::fadedPalette;
}
#endif
