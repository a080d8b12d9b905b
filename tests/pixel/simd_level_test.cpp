/*
 * Checks that level names convert back to their levels and that a requested level is capped at the
 * supported one.
 */
#include "pixel/simd_level.h"

#include <gtest/gtest.h>

TEST(SimdLevel, NamesRoundTripAndUnknownNamesArePortable) {
  for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Avx2, SimdLevel::Avx512})
    EXPECT_EQ(simdLevelNamed(simdLevelName(level)), level);
  // Matching is exact, so upper case or a trailing space already falls back to Portable.
  for (const char* name : {"", "AVX2", "sse", "avx512 ", "fast"})
    EXPECT_EQ(simdLevelNamed(name), SimdLevel::Portable) << '"' << name << '"';
  EXPECT_EQ(simdLevelNamed(nullptr), SimdLevel::Portable);
}

TEST(SimdLevel, SetLevelNeverExceedsWhatIsSupported) {
  const SimdLevel before = simdLevel();
  setSimdLevel(SimdLevel::Avx512);
  EXPECT_EQ(simdLevel(), supportedSimdLevel());
  setSimdLevel(SimdLevel::Portable);
  EXPECT_EQ(simdLevel(), SimdLevel::Portable);
  // The level outlives this test, so later tests need it put back.
  setSimdLevel(before);
  EXPECT_EQ(simdLevel(), before);
}
