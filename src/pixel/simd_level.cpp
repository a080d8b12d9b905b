/*
 * Picks the vector level from the processor's features, the build and TARN_SIMD, and keeps it in
 * step with the registered tables. The level and the list of fills are function-local statics,
 * built on first use, so tables can register from namespace-scope initialisers in whatever order
 * those run. Registration fills one table for the current level; setSimdLevel changes the level
 * and refills them all.
 */
#include "pixel/simd_level.h"

#include <cstdlib>
#include <cstring>

namespace {
SimdLevel lower(SimdLevel a, SimdLevel b) { return levelAtLeast(a, b) ? b : a; }

SimdLevel initialLevel() {
  const char* asked = std::getenv("TARN_SIMD");
  const SimdLevel supported = supportedSimdLevel();
  // The variable can only lower the level: "avx512" on an Avx2 processor gives Avx2. Set but
  // empty, it gives Portable.
  return asked ? lower(simdLevelNamed(asked), supported) : supported;
}

SimdLevel& current() {
  static SimdLevel level = initialLevel();
  return level;
}

// Room for every table of the tree (one per scene and pixel's) and some to spare.
struct StepTables {
  StepTableFill fills[16];
  int count = 0;
};
StepTables& stepTables() {
  static StepTables tables;
  return tables;
}
}  // namespace

CpuFeatures detectedCpuFeatures() {
  CpuFeatures f;
#if TARN_SIMD128_SSE
  // Fills can run during static initialisation, so the feature data is set up explicitly before
  // the queries below.
  __builtin_cpu_init();
  f.sse41 = __builtin_cpu_supports("sse4.1");
#endif
#if TARN_X86_SIMD
  f.avx2 = __builtin_cpu_supports("avx2");
  f.fma = __builtin_cpu_supports("fma");
  f.bmi2 = __builtin_cpu_supports("bmi2");
  f.avx512f = __builtin_cpu_supports("avx512f");
  f.avx512bw = __builtin_cpu_supports("avx512bw");
  f.avx512dq = __builtin_cpu_supports("avx512dq");
  f.avx512vl = __builtin_cpu_supports("avx512vl");
  f.avx512vbmi = __builtin_cpu_supports("avx512vbmi");
#endif
  return f;
}

// Each level requires the ones below it: with every AVX-512 flag set but bmi2 missing, the result
// is Simd128.
SimdLevel levelForFeatures(const CpuFeatures& f) {
  if (!f.sse41) return SimdLevel::Portable;
  if (!(f.avx2 && f.fma && f.bmi2)) return SimdLevel::Simd128;
  const bool avx512 = f.avx512f && f.avx512bw && f.avx512dq && f.avx512vl && f.avx512vbmi;
  return avx512 ? SimdLevel::Avx512 : SimdLevel::Avx2;
}

SimdLevel supportedSimdLevel() {
#if TARN_SIMD128_SSE
  // A 32-bit build has only the 128-bit fast paths.
  static const SimdLevel supported =
      TARN_X86_SIMD ? levelForFeatures(detectedCpuFeatures())
                    : (detectedCpuFeatures().sse41 ? SimdLevel::Simd128 : SimdLevel::Portable);
#elif TARN_SIMD128_WASM
  // A browser that runs this build at all runs its SIMD instructions.
  static const SimdLevel supported = SimdLevel::Simd128;
#else
  static const SimdLevel supported = SimdLevel::Portable;
#endif
  return supported;
}

SimdLevel simdLevel() { return current(); }

void setSimdLevel(SimdLevel level) {
  // Capped by hardware support, not by TARN_SIMD, so this can raise a level the variable lowered.
  // Stored first, because the loop passes current() to each fill.
  current() = lower(level, supportedSimdLevel());
  const StepTables& tables = stepTables();
  for (int i = 0; i < tables.count; ++i) tables.fills[i](current());
}

bool registerStepTable(StepTableFill fill) {
  StepTables& tables = stepTables();
  // A 17th registration aborts instead of writing past the array.
  if (tables.count == static_cast<int>(sizeof tables.fills / sizeof tables.fills[0])) std::abort();
  tables.fills[tables.count++] = fill;
  fill(current());
  return true;
}

const char* simdLevelName(SimdLevel level) {
  switch (level) {
    case SimdLevel::Simd128:
      return "simd128";
    case SimdLevel::Avx2:
      return "avx2";
    case SimdLevel::Avx512:
      return "avx512";
    default:
      return "portable";
  }
}

SimdLevel simdLevelNamed(const char* name) {
  // Matching is exact and case-sensitive: "AVX2" falls through to Portable.
  if (name && std::strcmp(name, "avx512") == 0) return SimdLevel::Avx512;
  if (name && std::strcmp(name, "avx2") == 0) return SimdLevel::Avx2;
  if (name && std::strcmp(name, "simd128") == 0) return SimdLevel::Simd128;
  return SimdLevel::Portable;
}
