// The vector level the fast paths run at, in the report's context ("simd: avx512"), so
// that figures taken with TARN_SIMD=portable are told apart from the default ones.
#include <benchmark/benchmark.h>

#include "pixel/simd_level.h"

namespace {
const bool reported = (benchmark::AddCustomContext("simd", simdLevelName(simdLevel())), true);
}  // namespace
