// The only file of the tunnel that reads the vector level.
#include "scenes/tunnel/tunnel_steps.h"

#include "scenes/tunnel/tunnel_vector_steps.h"

namespace {
TunnelSteps table;
// Registers during static initialisation. Until the callback runs, the table holds its default
// portable entries.
[[maybe_unused]] const bool registered =
    registerStepTable([](SimdLevel level) { fillTunnelSteps(table, level); });
}  // namespace

const TunnelSteps& tunnelSteps() { return table; }

void fillTunnelSteps(TunnelSteps& steps, SimdLevel level) {
  // Starting from the defaults keeps a lower level from inheriting entries of a higher one filled
  // earlier. The calls below run from narrowest to widest, so the widest permitted entry wins.
  steps = TunnelSteps{};
#if TARN_SIMD128
  if (levelAtLeast(level, SimdLevel::Simd128)) initTunnelStepsSimd128(steps);
#endif
#if TARN_X86_SIMD
  if (levelAtLeast(level, SimdLevel::Avx2)) initTunnelStepsAvx2(steps);
  if (levelAtLeast(level, SimdLevel::Avx512)) initTunnelStepsAvx512(steps);
#endif
  (void)level;
}

#if TARN_SIMD128
void initTunnelStepsSimd128(TunnelSteps& steps) { steps.convertLight = tunnel_128::convertLight; }
#endif

#if TARN_X86_SIMD
// The three trace steps have no entry here, so at this level they stay portable.
void initTunnelStepsAvx2(TunnelSteps& steps) {
  steps.convertLight = tunnel_avx2::convertLight;
  steps.renderBlocks = tunnel_avx2::renderBlocks;
}

void initTunnelStepsAvx512(TunnelSteps& steps) {
  steps.firstWalls = tunnel_avx512::firstWalls;
  steps.bulgedWalls = tunnel_avx512::bulgedWalls;
  steps.records = tunnel_avx512::records;
  steps.convertLight = tunnel_avx512::convertLight;
  steps.renderBlocks = tunnel_avx512::renderBlocks;
}
#endif
