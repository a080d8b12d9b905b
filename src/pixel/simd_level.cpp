/*
 * Keeps the process-wide vector level in one function-local static. The first simdLevel() or
 * setSimdLevel() call fills it from the processor probe and the environment; later calls read or
 * replace it. Both sources are capped by the probed level, so a request can lower the level but
 * not exceed the hardware.
 */
#include "pixel/simd_level.h"

#include <cstdlib>
#include <cstring>

namespace {
SimdLevel detectSupported() {
#if TARN_X86_SIMD
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
                    __builtin_cpu_supports("bmi2");
  // Avx512 includes Avx2's instructions, so without these three AVX-512 is not even considered.
  if (!avx2) return SimdLevel::Portable;
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
                      __builtin_cpu_supports("avx512vbmi");
  return avx512 ? SimdLevel::Avx512 : SimdLevel::Avx2;
#else
  return SimdLevel::Portable;
#endif
}

// Relies on the enumerators' values rising with capability.
SimdLevel lower(SimdLevel a, SimdLevel b) { return static_cast<int>(a) < static_cast<int>(b) ? a : b; }

// Asking for "avx512" on an AVX2 machine gives Avx2; a set but empty variable gives Portable.
SimdLevel initialLevel() {
  const char* asked = std::getenv("TARN_SIMD");
  const SimdLevel supported = supportedSimdLevel();
  return asked ? lower(simdLevelNamed(asked), supported) : supported;
}

SimdLevel& current() {
  static SimdLevel level = initialLevel();
  return level;
}
}  // namespace

SimdLevel supportedSimdLevel() {
  static const SimdLevel supported = detectSupported();
  return supported;
}

SimdLevel simdLevel() { return current(); }

void setSimdLevel(SimdLevel level) { current() = lower(level, supportedSimdLevel()); }

const char* simdLevelName(SimdLevel level) {
  switch (level) {
    case SimdLevel::Avx2:
      return "avx2";
    case SimdLevel::Avx512:
      return "avx512";
    default:
      return "portable";
  }
}

SimdLevel simdLevelNamed(const char* name) {
  if (name && std::strcmp(name, "avx512") == 0) return SimdLevel::Avx512;
  if (name && std::strcmp(name, "avx2") == 0) return SimdLevel::Avx2;
  return SimdLevel::Portable;
}
