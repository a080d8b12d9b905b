// The vector entries of the glow profile's steps: the kernel of glow_profile_kernel.h
// compiled at each width. A profile without rings (the flares' last element) skips the
// ring terms.
#include "pixel/pixel_vector_steps.h"

#if TARN_SIMD128
#include <cmath>
#include <cstdint>

#include "pixel/simd_intrinsics.h"

namespace {
constexpr int ProfileEntriesWritten = 250;

bool ringless(const GlowStepInputs& in) {
  bool none = std::isfinite(in.g) && in.g >= 0;
  for (int k = 0; k < 3; ++k) none = none && in.ring[k] == 0 && std::isfinite(in.radius[k]);
  return none;
}
}  // namespace

namespace pixel_128 {
#include "pixel/double_lanes_128.h"
#include "pixel/glow_profile_kernel.h"
}  // namespace pixel_128
#endif

#if TARN_X86_SIMD
namespace pixel_avx512 {
#include "pixel/double_lanes_avx512.h"
#include "pixel/glow_profile_kernel.h"
}  // namespace pixel_avx512

namespace pixel_avx2 {
#include "pixel/double_lanes_avx2.h"
#include "pixel/glow_profile_kernel.h"
}  // namespace pixel_avx2
#endif
