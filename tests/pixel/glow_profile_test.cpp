// Glow profiles: the radial light of one sprite, by distance step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pixel/glow_sprites.h"
#include "pixel/simd_level.h"

namespace {
struct Rgb {
  uint32_t red, green, blue;
  bool operator==(const Rgb& o) const {
    return red == o.red && green == o.green && blue == o.blue;
  }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}
Rgb channels(LightCell c) { return {c >> 21, (c >> 10) & 2047, c & 1023}; }

// A profile whose every entry holds light, so that the entries left alone show.
GlowProfile litProfile() {
  GlowProfile profile;
  profile.entries.fill(0xFFFFFFFFu);
  return profile;
}

TEST(GlowProfile, FullStrengthCore) {
  GlowProfile profile = litProfile();
  const int n = buildGlowProfile(profile, 1000, 1000, 1000, 2, 0, 0, 0, 3, 0);
  EXPECT_EQ(n, 500);
  EXPECT_EQ(channels(profile.entries[0]), (Rgb{511, 511, 255}));
  EXPECT_EQ(channels(profile.entries[5]), (Rgb{182, 182, 90}));
  EXPECT_EQ(channels(profile.entries[50]), (Rgb{17, 17, 7}));
  EXPECT_EQ(profile.entries[250], 0xFFFFFFFFu) << "entries past 249 are never written";
}

TEST(GlowProfile, OnlyTheFirstStepsHoldLight) {
  GlowProfile profile = litProfile();
  const int n = buildGlowProfile(profile, 20, 20, 20, 2, 0, 0, 0, 3, 0);
  ASSERT_EQ(n, 14);
  EXPECT_EQ(channels(profile.entries[0]), (Rgb{4, 4, 1}));
  for (int j = 7; j < 250; ++j) ASSERT_EQ(profile.entries[j], 0u) << j;
  EXPECT_EQ(profile.entries[250], 0xFFFFFFFFu);
}

TEST(GlowProfile, FaintSpriteWritesADarkProfile) {
  GlowProfile profile = litProfile();
  EXPECT_LE(buildGlowProfile(profile, 1, 1, 1, 2, 0, 0, 0, 3, 0), 0);
  for (int j = 0; j < 250; ++j) ASSERT_EQ(profile.entries[j], 0u) << j;
  EXPECT_EQ(profile.entries[250], 0xFFFFFFFFu);
}

TEST(GlowProfile, BrightRingWidensTheSpriteToItsRadius) {
  struct Case {
    float ringRed, ringGreen, ringBlue, radius;
    bool widened;
    int n;
  } cases[] = {
      {5, 5, 5, 100, true, 110},
      {2, 2, 2.1, 100, true, 110},     // the rings' sum just above 6
      {2, 2, 2, 100, false, 0},        // exactly 6 is not enough
      {5, 5, 5, 1000, true, 500},      // capped like the core's size
  };
  for (const Case& c : cases) {
    GlowProfile profile = litProfile();
    const int n = buildGlowProfile(profile, 1, 1, 1, 2, c.ringRed, c.ringGreen, c.ringBlue, 3,
                                   c.radius);
    if (c.widened)
      EXPECT_EQ(n, c.n) << c.radius;
    else
      EXPECT_LE(n, 0);
  }
  // At the ring radius red peaks; green and blue rings lie further out.
  GlowProfile profile;
  buildGlowProfile(profile, 1, 1, 1, 2, 5, 5, 5, 3, 100);
  EXPECT_EQ(channels(profile.entries[50]), (Rgb{3, 2, 0}));
  EXPECT_EQ(channels(profile.entries[0]), (Rgb{0, 0, 0}));
}

TEST(GlowProfile, ExtremeValuesStayWithinTheHeadroom) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float core, width, ring, ringWidth, radius;
  } cases[] = {
      {6000, 2, 0, 3, 0},     {1e30f, 2, 1e30f, 1e-30f, 0}, {1e30f, 0, 0, 0, 1e30f},
      {0, 0, 0, 0, 0},        {inf, 2, inf, 3, inf},        {nan, 2, nan, nan, nan},
      {6000, 3.6, 50, 1e-6f, 3e38f},
  };
  for (const Case& c : cases) {
    GlowProfile profile;
    const int n = buildGlowProfile(profile, c.core, c.core, c.core, c.width, c.ring, c.ring,
                                   c.ring, c.ringWidth, c.radius);
    EXPECT_LE(n, 500);
    for (LightCell cell : profile.entries) {
      const Rgb rgb = channels(cell);
      ASSERT_TRUE(rgb.red <= 511 && rgb.green <= 511 && rgb.blue <= 255) << rgb;
    }
  }
}

// Every vector level computes the portable profile bit for bit, for ordinary sprites,
// odd and even sizes, rings, and values that saturate, overflow or are not numbers (a
// zero ring over a falloff of zero, at step 10 of the last case, darkens that step).
TEST(GlowProfile, EveryLevelBuildsTheSameProfile) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float core, width, ring, ringWidth, radius;
  } cases[] = {
      {1000, 2, 0, 3, 0},     {20, 2, 0, 3, 0},          {1, 2, 5, 3, 100},
      {6000, 2, 0, 3, 0},     {6000, 2.4f, 80, 7.2f, 40}, {317, 2.8f, 9, 11.2f, 120.5f},
      {0, 0, 0, 0, 0},        {1e30f, 2, 1e30f, 1e-30f, 0}, {1e30f, 0, 0, 0, 1e30f},
      {inf, 2, inf, 3, inf},  {nan, 2, nan, nan, nan},   {6000, 3.6f, 50, 1e-6f, 3e38f},
      {-500, 2, -40, 3, 10},  {1000, 2, 0, -1, 11},
  };
  const SimdLevel before = simdLevel();
  for (const Case& c : cases) {
    // The channels differ, so that a mixed-up channel shows.
    const auto build = [&c](SimdLevel level, GlowProfile& profile) {
      setSimdLevel(level);
      return buildGlowProfile(profile, c.core, c.core * 0.5f, c.core * 2, c.width, c.ring * 2,
                              c.ring, c.ring * 0.5f, c.ringWidth, c.radius);
    };
    GlowProfile expected = litProfile();
    const int n = build(SimdLevel::Portable, expected);
    for (SimdLevel level : {SimdLevel::Simd128, SimdLevel::Avx2, SimdLevel::Avx512}) {
      GlowProfile profile = litProfile();
      EXPECT_EQ(build(level, profile), n);
      EXPECT_TRUE(profile.entries == expected.entries)
          << "core " << c.core << " ring " << c.ring << ", " << simdLevelName(level);
    }
  }
  setSimdLevel(before);
}
}  // namespace
