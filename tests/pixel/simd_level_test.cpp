/*
 * Checks how a vector level is named, set and derived from CPU features, without running any
 * vector code.
 */
#include "pixel/simd_level.h"

#include <gtest/gtest.h>

TEST(SimdLevel, NamesRoundTripAndUnknownNamesArePortable) {
  for (SimdLevel level :
       {SimdLevel::Portable, SimdLevel::Simd128, SimdLevel::Avx2, SimdLevel::Avx512})
    EXPECT_EQ(simdLevelNamed(simdLevelName(level)), level);
  // Names match exactly: wrong case or a trailing space gives Portable, not an error.
  for (const char* name : {"", "AVX2", "sse", "avx512 ", "fast"})
    EXPECT_EQ(simdLevelNamed(name), SimdLevel::Portable) << '"' << name << '"';
  EXPECT_EQ(simdLevelNamed(nullptr), SimdLevel::Portable);
}

TEST(SimdLevel, SetLevelNeverExceedsWhatIsSupported) {
  // The level outlives this test, so the one found here is put back at the end.
  const SimdLevel before = simdLevel();
  // Asking for the top level makes the expected result the supported one on any machine.
  setSimdLevel(SimdLevel::Avx512);
  EXPECT_EQ(simdLevel(), supportedSimdLevel());
  setSimdLevel(SimdLevel::Portable);
  EXPECT_EQ(simdLevel(), SimdLevel::Portable);
  setSimdLevel(before);
  EXPECT_EQ(simdLevel(), before);
}

TEST(SimdLevel, FeaturesPickTheHighestLevelWhoseEveryFeatureIsThere) {
  CpuFeatures sse41;
  sse41.sse41 = true;
  CpuFeatures avx2 = sse41;
  avx2.avx2 = avx2.fma = avx2.bmi2 = true;
  CpuFeatures avx512 = avx2;
  avx512.avx512f = avx512.avx512bw = avx512.avx512dq = avx512.avx512vl = avx512.avx512vbmi = true;
  // Each set below lacks one feature: without fma, AVX2 drops to Simd128; without sse41, even
  // avx2, fma and bmi2 together give Portable, as a level also needs the features of those below.
  CpuFeatures noFma = avx2;
  noFma.fma = false;
  CpuFeatures noVbmi = avx512;
  noVbmi.avx512vbmi = false;
  CpuFeatures avx2WithoutSse41 = avx2;
  avx2WithoutSse41.sse41 = false;
  const struct {
    CpuFeatures features;
    SimdLevel level;
  } cases[] = {{CpuFeatures{}, SimdLevel::Portable},
               {sse41, SimdLevel::Simd128},
               {avx2, SimdLevel::Avx2},
               {noFma, SimdLevel::Simd128},
               {avx512, SimdLevel::Avx512},
               {noVbmi, SimdLevel::Avx2},
               {avx2WithoutSse41, SimdLevel::Portable}};
  for (const auto& c : cases)
    EXPECT_EQ(levelForFeatures(c.features), c.level) << simdLevelName(c.level);
}
