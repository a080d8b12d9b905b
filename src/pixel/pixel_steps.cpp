// The only file of src/pixel that reads the vector level.
#include "pixel/pixel_steps.h"

#include "pixel/pixel_vector_steps.h"

namespace {
// Its member initializers are constant, so calls made during static start-up, before any fill,
// already reach the portable entries.
PixelSteps table;
[[maybe_unused]] const bool registered =
    registerStepTable([](SimdLevel level) { fillPixelSteps(table, level); });
}  // namespace

const PixelSteps& pixelSteps() { return table; }

void fillPixelSteps(PixelSteps& steps, SimdLevel level) {
  // Resetting first lets a refill at a lower level drop wider entries: going from Avx512 to Avx2
  // puts splatArea back to the portable one.
  steps = PixelSteps{};
#if TARN_SIMD128
  if (levelAtLeast(level, SimdLevel::Simd128)) initPixelStepsSimd128(steps);
#endif
#if TARN_X86_SIMD
  // Widest last, since each init overwrites the entries it shares with those before it.
  if (levelAtLeast(level, SimdLevel::Avx2)) initPixelStepsAvx2(steps);
  if (levelAtLeast(level, SimdLevel::Avx512)) initPixelStepsAvx512(steps);
#endif
  (void)level;
}

#if TARN_SIMD128
void initPixelStepsSimd128(PixelSteps& steps) {
  steps.sinLanes = pixel_128::sinLanes;
  steps.cosLanes = pixel_128::cosLanes;
  steps.atan2Lanes = pixel_128::atan2Lanes;
  steps.glowProfileSteps = pixel_128::glowProfileSteps;
}
#endif

#if TARN_X86_SIMD
// Leaves lastLitEntry, splatArea and fillDistanceTables as they stand, so these stay portable at
// this level.
void initPixelStepsAvx2(PixelSteps& steps) {
  steps.sinLanes = pixel_avx2::sinLanes;
  steps.cosLanes = pixel_avx2::cosLanes;
  steps.atan2Lanes = pixel_avx2::atan2Lanes;
  steps.glowProfileSteps = pixel_avx2::glowProfileSteps;
}

void initPixelStepsAvx512(PixelSteps& steps) {
  steps.sinLanes = pixel_avx512::sinLanes;
  steps.cosLanes = pixel_avx512::cosLanes;
  steps.atan2Lanes = pixel_avx512::atan2Lanes;
  steps.glowProfileSteps = pixel_avx512::glowProfileSteps;
  steps.lastLitEntry = pixel_avx512::lastLitEntry;
  steps.splatArea = pixel_avx512::splatArea;
  // Pairs with splatArea above, which reads the byte tables filled here.
  steps.fillDistanceTables = pixel_avx512::fillDistanceTables;
}
#endif
