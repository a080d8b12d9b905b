// Glow profiles: the radial light of one sprite, by distance step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pixel/glow_sprites.h"

namespace {
struct Rgb {
  uint32_t red, green, blue;
  bool operator==(const Rgb& o) const { return red == o.red && green == o.green && blue == o.blue; }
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
      {2, 2, 2.1, 100, true, 110},  // the rings' sum just above 6
      {2, 2, 2, 100, false, 0},     // exactly 6 is not enough
      {5, 5, 5, 1000, true, 500},   // capped like the core's size
  };
  for (const Case& c : cases) {
    GlowProfile profile = litProfile();
    const int n =
        buildGlowProfile(profile, 1, 1, 1, 2, c.ringRed, c.ringGreen, c.ringBlue, 3, c.radius);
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

}  // namespace
