// The tables a title frame rebuilds: picture and fade, brightness, noise, wobble, the
// faded palette.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scenes/title/title_frame_steps.h"
#include "title_fixture.h"

TEST(TitlePicture, IntervalsAndFadesAtTheirBoundaries) {
  auto pictures = std::make_unique<Pictures>();
  const Pictures& p = *pictures;
  struct Case {
    float t;
    const Picture* picture;  // null: none
    float fade;
  } cases[] = {
      {-0.5f, nullptr, 0},        {0.0f, &p.zebLumo, 1},
      {0.75f, &p.zebLumo, 1},     {0.9f, &p.zebLumo, 0.4f},
      {1.0f, nullptr, 0},         {1.5f, nullptr, 0},
      {2.0f, &p.qolLumo, 0.25f},  {2.7f, &p.qolLumo, 0.1f},
      {2.75f, nullptr, 0},        {2.5f, &p.qolLumo, 0.25f},
      {3.0f, &p.code, 0.25f},     {3.125f, &p.code, 0.25f},  // 0.625 * 0.4 = 0.25: at the cap
      {3.25f, &p.code, 0.2f},     {3.5f, &p.code, 0.1f},
      {3.75f, nullptr, 0},        {4.0f, &p.music, 0.25f},
      {4.25f, &p.music, 0.2f},    {4.5f, &p.music, 0.1f},
      {4.75f, nullptr, 0},        {5.0f, &p.graphics, 0.25f},
      {5.25f, &p.graphics, 0.2f}, {5.5f, &p.graphics, 0.1f},
      {5.75f, nullptr, 0},        {6.0f, &p.design, 0.25f},
      {6.25f, &p.design, 0.2f},   {6.5f, &p.design, 0.1f},
      {6.7f, &p.design, 0.02f},   {6.75f, nullptr, 0},
      {7.99f, nullptr, 0},        {std::numeric_limits<float>::quiet_NaN(), nullptr, 0},
  };
  for (const Case& c : cases) {
    const TitlePicture shown = titlePictureAt(p, c.t);
    EXPECT_EQ(shown.picture, c.picture) << "t = " << c.t;
    if (!c.picture) {
      EXPECT_EQ(shown.kind, TitlePictureKind::None) << "t = " << c.t;
      continue;
    }
    EXPECT_NEAR(shown.fade, c.fade, 1e-6) << "t = " << c.t;
    const bool logo = c.picture == &p.zebLumo || c.picture == &p.qolLumo;
    EXPECT_EQ(shown.kind, logo ? TitlePictureKind::Logo : TitlePictureKind::Credit);
    EXPECT_EQ(shown.palette, c.picture == &p.zebLumo   ? &p.zebLumoPalette
                             : c.picture == &p.qolLumo ? &p.qolLumoPalette
                                                       : nullptr);
  }
}

TEST(NoiseTable, EachKindFillsOneFieldFromTwoDrawsPerEntry) {
  // From state 1 the draws are 41 (kind 1), then 18467 and 6334: (4 + 1) in green, then
  // 26500 and 19169: 6 + 4, and so on. States 3 and 5 draw kinds 0 and 2 first.
  const struct {
    uint32_t state;
    int kind;
    // Values before the shift into the kind's field: 5 for kind 1 is stored as 5 << 10 = 5120.
    uint32_t first[4], last;
  } cases[] = {
      {3, 0, {3, 3, 9, 11}, 8},
      {1, 1, {5, 10, 5, 13}, 12},
      {5, 2, {9, 11, 12, 10}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    NoiseTable noise{};
    Random15 random;
    random.state = c.state;
    const Random15 before = random;
    refreshNoise(noise, random);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(noise[i], c.first[i] << (10 * c.kind)) << i;
    EXPECT_EQ(noise[255], c.last << (10 * c.kind));
    // Each of the two draws adds its top three bits, 0 to 7, so an entry is 14 at most: 18467
    // gives 4 and 6334 gives 1.
    for (PackedColor entry : noise) ASSERT_LE(entry, 14u << (10 * c.kind));
    // One draw chooses the kind, then two go to each of the 256 entries.
    EXPECT_EQ(drawsBetween(before, random, 600), 1 + 512);
  }
}

TEST(NoiseTable, KindThreeKeepsThePreviousNoise) {
  NoiseTable noise{};
  // Mostly nonzero entries, so that clearing or refilling the table would show.
  for (int i = 0; i < 256; ++i) noise[i] = packed(0, i % 15, 0);
  const NoiseTable previous = noise;
  Random15 random = generatorWithNextKind(3);
  const Random15 before = random;
  refreshNoise(noise, random);
  EXPECT_EQ(noise, previous);
  EXPECT_EQ(drawsBetween(before, random, 10), 1);
}

TEST(WobbleTable, OneDrawPerEntryAndBounded) {
  WobbleTable table;
  Random15 random;
  Random15 replay = random;
  buildWobbleTable(table, random, 0);
  // At t = 0 entry 0 has every sine at 0: only the random term r / 1024 remains.
  EXPECT_EQ(table[0], replay.next() / 1024);
  // replay has already taken entry 0's draw, so 255 of the 256 remain.
  EXPECT_EQ(drawsBetween(replay, random, 300), 255);

  // Against the wobble written with its frequencies as 2 pi / period; the random term
  // is added as a real number before the truncation.
  const double Pi = 3.14159265358979323846;
  for (float t : {0.37f, 5.125f}) {
    // Copied before the build, this generator yields entry i's draw at step i of the loop below.
    Random15 draws = random;
    buildWobbleTable(table, random, t);
    const double time = t;
    for (int i = 0; i < 256; ++i) {
      const double waves = 16 * std::sin(i * (2 * Pi / 32) + 1.5 * time) +
                           64 * std::sin(i * (2 * Pi / 256) - 3.5 * time) +
                           48 * std::sin(i * (2 * Pi / 128) + 2.9 * time) +
                           32 * std::sin(i * (2 * Pi / 64) + 1.3 * time);
      const double r = draws.next();
      // Truncating the parts separately would differ: -3.5 + 0.75 = -2.75 gives -2, but -3 + 0
      // gives -3.
      ASSERT_EQ(table[i], static_cast<int32_t>(1.5 * waves + r / 1024)) << "t " << t << " i " << i;
    }
  }

  for (float t : {0.0f, 0.37f, 2.5f, 7.99f, 1e6f}) {
    buildWobbleTable(table, random, t);
    for (int32_t w : table) {
      // The amplitudes add up to 160, and 1.5 x 160 = 240. The random term adds from 0 to just
      // under 32, so the upper bound is 271 after truncation.
      ASSERT_GE(w, -240) << "t = " << t;
      ASSERT_LE(w, 271) << "t = " << t;
    }
  }
  // A song time that is not a number makes every sum NaN: the entries are then a
  // defined 0, never an undefined conversion.
  buildWobbleTable(table, random, std::numeric_limits<float>::quiet_NaN());
  for (int32_t w : table) ASSERT_EQ(w, 0);
}

TEST(FadedPalette, LogosScaleTheirPaletteCreditsShowTheirIndexAsGrey) {
  auto pictures = std::make_unique<Pictures>();
  Palette& palette = pictures->zebLumoPalette;
  // Three bytes per entry: index 7 owns bytes 21 to 23.
  palette[3 * 7 + 0] = 255;
  palette[3 * 7 + 1] = 100;
  palette[3 * 7 + 2] = 3;
  FadedPalette faded;

  TitlePicture logo = titlePictureAt(*pictures, 0.875f);  // fade (1 - 0.875) * 4 = 0.5
  ASSERT_EQ(logo.kind, TitlePictureKind::Logo);
  // Exact equality holds because 0.875, 0.125 and 0.5 are all exact in binary.
  ASSERT_EQ(logo.fade, 0.5f);
  buildFadedPalette(faded, logo);
  // 255 x 0.5 = 127.5 truncates to 127, as 1.5 does to 1 for blue.
  EXPECT_EQ(faded.red[7], 127);  // the palette's first byte goes to screen red
  EXPECT_EQ(faded.green[7], 50);
  EXPECT_EQ(faded.blue[7], 1);
  // Entry 8 starts at byte 24, just past the bytes set above, so a wrong stride would show here.
  EXPECT_EQ(faded.red[8], 0);

  logo = titlePictureAt(*pictures, 0.0f);  // fade 1: the palette itself
  buildFadedPalette(faded, logo);
  EXPECT_EQ(faded.red[7], 255);
  EXPECT_EQ(faded.green[7], 100);
  EXPECT_EQ(faded.blue[7], 3);

  const TitlePicture credit = titlePictureAt(*pictures, 4.0f);  // fade 0.25
  ASSERT_EQ(credit.kind, TitlePictureKind::Credit);
  buildFadedPalette(faded, credit);
  for (int i : {0, 3, 4, 200, 255}) {
    // i x 0.25 truncated equals the integer division: 3 gives 0, 4 gives 1 and 255 gives 63.
    EXPECT_EQ(faded.red[i], i / 4) << i;
    EXPECT_EQ(faded.green[i], i / 4) << i;
    EXPECT_EQ(faded.blue[i], i / 4) << i;
  }
}
