// The only file of the sphere scene that reads the vector level.
#include "scenes/spheres/sphere_steps.h"

#include "scenes/spheres/sphere_vector_steps.h"

namespace {
SphereSteps table;
[[maybe_unused]] const bool registered =
    registerStepTable([](SimdLevel level) { fillSphereSteps(table, level); });
}  // namespace

const SphereSteps& sphereSteps() { return table; }

void fillSphereSteps(SphereSteps& steps, SimdLevel level) {
  steps = SphereSteps{};
  // Two lanes pay only in WebAssembly, whose scalar code is the slower: with SSE4.1 (the
  // 32-bit Windows build, natively and under Wine) the two-lane tracer measured 5-9 %
  // slower than the portable one, so there the sphere scene keeps its portable steps.
#if TARN_SIMD128_WASM
  if (levelAtLeast(level, SimdLevel::Simd128)) initSphereStepsSimd128(steps);
#endif
#if TARN_X86_SIMD
  if (levelAtLeast(level, SimdLevel::Avx2)) initSphereStepsAvx2(steps);
  if (levelAtLeast(level, SimdLevel::Avx512)) initSphereStepsAvx512(steps);
#endif
  (void)level;
}

#if TARN_SIMD128_WASM
void initSphereStepsSimd128(SphereSteps& steps) {
  steps.nearestFromEye = sphere_128::nearestFromEye;
  steps.nearestFrom = sphere_128::nearestFrom;
  steps.shadowed = sphere_128::shadowed;
  steps.addGlow = sphere_128::addGlow;
  steps.tracePrimaryRays = sphere_128::tracePrimaryRays;
}
#endif

#if TARN_X86_SIMD
void initSphereStepsAvx2(SphereSteps& steps) {
  steps.nearestFromEye = sphere_avx2::nearestFromEye;
  steps.nearestFrom = sphere_avx2::nearestFrom;
  steps.shadowed = sphere_avx2::shadowed;
  steps.addGlow = sphere_avx2::addGlow;
  steps.tracePrimaryRays = sphere_avx2::tracePrimaryRays;
}

void initSphereStepsAvx512(SphereSteps& steps) {
  steps.nearestFromEye = sphere_avx512::nearestFromEye;
  steps.nearestFrom = sphere_avx512::nearestFrom;
  steps.shadowed = sphere_avx512::shadowed;
  steps.addGlow = sphere_avx512::addGlow;
  steps.tracePrimaryRays = sphere_avx512::tracePrimaryRays;
  steps.splat = sphere_avx512::splat;
  steps.showAndRelaxRows = sphere_avx512::showAndRelaxRows;
}
#endif
