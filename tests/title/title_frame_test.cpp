// The feedback pass, the composition and whole title frames.
#include <gtest/gtest.h>

#include <vector>

#include "pixel/simd_level.h"
#include "scenes/title/title_frame_steps.h"
#include "title_fixture.h"

namespace {
constexpr PackedColor White = packed(255, 255, 255);

PackedColor& visibleCell(TitleScene& scene, int x, int y) {
  return scene.field[(FeedbackFirstVisibleRow + y) * ScreenWidth + x];
}

// Every pixel samples the centre cell; no wobble, no noise; the image all white.
std::unique_ptr<TitleScene> makeWhiteFieldScene() {
  auto scene = makeTitleScene();
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) visibleCell(*scene, x, y) = White;
  return scene;
}

// Points pixel (x, y) at the cell dy rows and dx columns from the centre cell.
void pointAt(TitleScene& scene, int x, int y, int32_t dx, int32_t dy) {
  scene.warp[y * ScreenWidth + x] = {static_cast<int16_t>(dx * 64), static_cast<int16_t>(dy * 64)};
}
}  // namespace

TEST(FeedbackPass, MarginsRowWrapInPlaceUpdatesAndShiftsTowardMinusInfinity) {
  auto scene = makeWhiteFieldScene();
  const PackedColor Mark = packed(3, 5, 7);
  const PackedColor Dim = packed(191, 191, 191);  // (0 + 3 * 255) >> 2
  visibleCell(*scene, 319, 9) = Mark;             // end of visible row 9
  visibleCell(*scene, 0, 11) = Mark;              // start of visible row 11
  visibleCell(*scene, 159, 100) = 0;              // left of the centre
  pointAt(*scene, 0, 0, 0, -101);                 // field row 99: top margin
  pointAt(*scene, 1, 0, -160, -100);              // the cell pixel (0, 0) just wrote
  pointAt(*scene, 2, 0, 0, 100);                  // field row 300: bottom margin
  pointAt(*scene, 3, 0, -161, -90);               // column -1 of visible row 10
  pointAt(*scene, 4, 0, 160, -90);                // column 320 of visible row 10
  scene->warp[5] = {-1, 0};                       // -1/64 pixel: one column left
  scene->warp[6] = {63, 0};                       // 63/64 pixel: the centre itself
  scene->warp[8] = {0, -1};                       // -1/64 pixel: one row up
  scene->warp[9] = {0, 63};                       // 63/64 pixel down: the centre itself
  visibleCell(*scene, 160, 99) = 0;               // above the centre
  Random15 random;
  feedbackPass(*scene, random);

  EXPECT_EQ(visibleCell(*scene, 0, 0), Dim);
  EXPECT_EQ(visibleCell(*scene, 1, 0), packed(239, 239, 239));  // (191 + 765) >> 2
  EXPECT_EQ(visibleCell(*scene, 2, 0), Dim);
  const PackedColor MarkOverWhite = packed(192, 192, 193);  // (3, 5, 7) + 3 x 255, over 4
  EXPECT_EQ(visibleCell(*scene, 3, 0), MarkOverWhite);
  EXPECT_EQ(visibleCell(*scene, 4, 0), MarkOverWhite);
  EXPECT_EQ(visibleCell(*scene, 5, 0), Dim);
  EXPECT_EQ(visibleCell(*scene, 6, 0), White);
  EXPECT_EQ(visibleCell(*scene, 7, 0), White);
  EXPECT_EQ(visibleCell(*scene, 8, 0), Dim);
  EXPECT_EQ(visibleCell(*scene, 9, 0), White);
  for (int row : {0, 99}) EXPECT_EQ(scene->field[row * ScreenWidth + 17], 0u);  // margins
  for (int row : {300, 399}) EXPECT_EQ(scene->field[row * ScreenWidth + 17], 0u);
}

TEST(FeedbackPass, RowWobbleMovesAcrossColumnWobbleMovesDown) {
  auto scene = makeWhiteFieldScene();
  scene->wobble[3] = -10 * 64;        // row 3 samples 10 columns left, column 3 10 rows up
  visibleCell(*scene, 160, 90) = 0;   // 10 rows above the centre
  visibleCell(*scene, 150, 100) = 0;  // 10 columns left of the centre
  visibleCell(*scene, 150, 90) = 0;   // both: 10 left and 10 up
  Random15 random;
  feedbackPass(*scene, random);
  EXPECT_EQ(visibleCell(*scene, 3, 0), packed(191, 191, 191));    // w from column 3
  EXPECT_EQ(visibleCell(*scene, 2, 3), packed(191, 191, 191));    // h from row 3
  EXPECT_EQ(visibleCell(*scene, 259, 1), packed(191, 191, 191));  // columns 256+ reuse 0..63
  EXPECT_EQ(visibleCell(*scene, 3, 3), packed(191, 191, 191));
  EXPECT_EQ(visibleCell(*scene, 4, 0), White);
}

TEST(FeedbackPass, ChannelSumOf1024WrapsAndCarriesUp) {
  struct Case {
    PackedColor noise, expected;
  } cases[] = {
      {3, White},                              // 1,023: still 255
      {4, packed(255, 255, 0)},                // blue wraps, green gets the carry
      {packed(0, 4, 0), packed(255, 0, 255)},  // green wraps into red
      {packed(4, 0, 0), packed(0, 255, 255)},  // red's carry leaves the word
      {packed(0, 0, 8), packed(255, 255, 1)},  // 1,028 wraps to 1
  };
  for (const Case& c : cases) {
    auto scene = makeWhiteFieldScene();
    scene->noise.fill(c.noise);
    Random15 random;
    feedbackPass(*scene, random);
    // The centre pixel samples its own cell: (255 + 3 * 255 + n) >> 2 per field.
    EXPECT_EQ(visibleCell(*scene, 160, 100), c.expected) << std::hex << c.noise;
  }
}

TEST(FeedbackPass, OneNoiseDrawPerPixelPair) {
  auto scene = makeTitleScene();  // black, every pixel samples the centre cell
  for (int i = 0; i < 256; ++i) scene->noise[i] = 4 * i;  // blue i after the shift by 2
  Random15 random;
  Random15 replay = random;
  feedbackPass(*scene, random);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < ScreenWidth; x += 2) {
      const uint32_t n = replay.next() & 255;
      ASSERT_EQ(visibleCell(*scene, x, y), n) << x << ", " << y;
      ASSERT_EQ(visibleCell(*scene, x + 1, y), n) << x + 1 << ", " << y;
    }
  }
  EXPECT_EQ(drawsBetween(replay, random, 40000), 32000 - 320);
}

// Every vector level gives the portable pass's field and draws, also where cells sample
// cells just written a few columns to the left (the in-place order matters there), and
// for noise tables of refreshNoise's one-field form and of any other form.
TEST(FeedbackPass, EveryLevelGivesThePortableResult) {
  auto scene = makeTitleScene();
  buildWarpTable(*scene);
  Random15 fill;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      visibleCell(*scene, x, y) =
          static_cast<PackedColor>(fill.next() << 15 | fill.next()) & PackedColorMask;
      // Bands of rows that sample 1 to 20 columns to the left, or nearby in any direction.
      if (y % 4 == 0) pointAt(*scene, x, y, x - 160 - 1 - (x + y) % 20, y - 100);
      if (y % 4 == 1)
        pointAt(*scene, x, y, x - 160 + fill.next() % 5 - 2, y - 100 + fill.next() % 3 - 1);
    }
  }
  for (int i = 0; i < 256; ++i) scene->wobble[i] = fill.next() % 64 - 32;
  const auto start = std::make_unique<TitleScene>(*scene);
  NoiseTable oneField, anyForm;
  for (int i = 0; i < 256; ++i) {
    oneField[i] = static_cast<PackedColor>(fill.next() % 15) << 10;
    anyForm[i] =
        static_cast<PackedColor>(fill.next()) << 17 | static_cast<PackedColor>(fill.next());
  }
  const SimdLevel before = simdLevel();
  for (const NoiseTable& noise : {oneField, anyForm}) {
    std::vector<PackedColor> expected;
    Random15 expectedDraws;
    for (SimdLevel simd : {SimdLevel::Portable, SimdLevel::Simd128, SimdLevel::Avx2, SimdLevel::Avx512}) {
      setSimdLevel(simd);
      *scene = *start;
      scene->noise = noise;
      Random15 random = generatorWithNextKind(1);
      for (int pass = 0; pass < 2; ++pass) feedbackPass(*scene, random);
      if (simd == SimdLevel::Portable) {
        expected.assign(scene->field.begin(), scene->field.end());
        expectedDraws = random;
        continue;
      }
      EXPECT_EQ(random.state, expectedDraws.state) << simdLevelName(simd);
      for (int k = 0; k < FeedbackCells; ++k)
        ASSERT_EQ(scene->field[k], expected[k]) << simdLevelName(simd) << " cell " << k;
    }
  }
  setSimdLevel(before);
}

TEST(TitleComposition, FieldPlusFadedPictureThroughBrightness) {
  auto scene = makeTitleScene();
  auto pictures = std::make_unique<Pictures>();
  visibleCell(*scene, 0, 0) = packed(100, 50, 10);
  visibleCell(*scene, 1, 0) = packed(200, 250, 255);
  visibleCell(*scene, 319, 199) = packed(1, 2, 3);
  pictures->zebLumo[0] = 7;
  pictures->zebLumo[1] = 7;
  Palette& palette = pictures->zebLumoPalette;
  palette[21] = 10, palette[22] = 20, palette[23] = 30;
  std::vector<uint32_t> screen(ScreenWords, 0xDEADBEEF);

  const TitlePicture none{};
  buildBrightnessTable(scene->brightness, 2);
  composeTitle(*scene, none, screen.data());
  EXPECT_EQ(screen[0], 0xC86414u);
  EXPECT_EQ(screen[1], 0xFFFFFFu);
  EXPECT_EQ(screen[ScreenWords - 1], 0x020406u);
  EXPECT_EQ(screen[2], 0u);

  const TitlePicture logo = titlePictureAt(*pictures, 0.875f);  // fade 0.5
  buildFadedPalette(scene->faded, logo);
  buildBrightnessTable(scene->brightness, 1);
  composeTitle(*scene, logo, screen.data());
  EXPECT_EQ(screen[0], 0x693C19u);  // (105, 60, 25)
  EXPECT_EQ(screen[1], 0xCDFFFFu);  // (205, 260 -> 255, 270 -> 255)
  EXPECT_EQ(screen[ScreenWords - 1], 0x010203u);
  EXPECT_EQ(visibleCell(*scene, 0, 0), packed(100, 50, 10));  // the field is untouched
}

// At every vector level the screen equals the table's levels, for every channel value
// 0..1023 and factors whose products land just below (or on) a whole level.
TEST(TitleComposition, EveryLevelGivesTheTableForEveryValueAndFactor) {
  auto scene = makeTitleScene();
  auto pictures = std::make_unique<Pictures>();
  // The first half holds channels 0..255 (as feedbackPass leaves them), a few cells with
  // bit 8 or 9 of one channel set; the second half any 10-bit channels and top bits.
  for (int k = 0; k < ScreenWords; ++k) {
    const int n = k / 997;
    const uint32_t beyond = k % 997 == 0 ? 256u << (n % 2) << (10 * (n % 3)) : 0;
    scene->field[FeedbackFirstVisibleRow * ScreenWidth + k] =
        k < ScreenWords / 2
            ? packed(k % 256, (k * 7 + 85) % 256, (k / 3 + 170) % 256) | beyond
            : packed(k % 1024, (k + 341) % 1024, (k / 3 + 682) % 1024) | uint32_t(k) << 30;
    pictures->zebLumo[k] = static_cast<uint8_t>(k * 7 + k / 320);
  }
  for (int i = 0; i < 768; ++i) pictures->zebLumoPalette[i] = static_cast<uint8_t>(i * 37 + 11);
  const TitlePicture none{};
  const TitlePicture logo = titlePictureAt(*pictures, 0.5f);  // fade 1: sums up to 510
  const SimdLevel before = simdLevel();
  std::vector<uint32_t> screen(ScreenWords);
  for (const TitlePicture& shown : {none, logo}) {
    setSimdLevel(SimdLevel::Portable);  // the tables as the reference builds them
    if (shown.kind != TitlePictureKind::None) buildFadedPalette(scene->faded, shown);
    for (float b : awkwardFactors()) {
      setSimdLevel(SimdLevel::Portable);
      buildBrightnessTable(scene->brightness, b);
      const uint8_t* level = scene->brightness.level.data();
      for (SimdLevel simd : {SimdLevel::Portable, SimdLevel::Simd128, SimdLevel::Avx2, SimdLevel::Avx512}) {
        setSimdLevel(simd);
        std::fill(screen.begin(), screen.end(), 0xDEADBEEF);
        composeTitle(*scene, shown, screen.data());
        for (int k = 0; k < ScreenWords; ++k) {
          const PackedColor c = scene->field[FeedbackFirstVisibleRow * ScreenWidth + k];
          uint32_t red = c >> 20, green = c >> 10 & 1023, blue = c & 1023;
          if (shown.kind != TitlePictureKind::None) {
            const uint8_t p = pictures->zebLumo[k];
            red += scene->faded.red[p], green += scene->faded.green[p],
                blue += scene->faded.blue[p];
          }
          const uint32_t expected = uint32_t(level[red & 1023]) << 16 |
                                    uint32_t(level[green & 1023]) << 8 | level[blue & 1023];
          ASSERT_EQ(screen[k], expected)
              << "b " << b << " level " << simdLevelName(simd) << " pixel " << k;
        }
      }
    }
  }
  setSimdLevel(before);
}

TEST(DrawTitle, DrawsInOrderAndZeroBrightnessIsBlack) {
  auto scene = makeTitleScene();
  auto pictures = std::make_unique<Pictures>();
  pictures->zebLumo.fill(200);
  pictures->zebLumoPalette.fill(255);
  buildWarpTable(*scene);
  std::vector<uint32_t> screen(ScreenWords, 0xDEADBEEF);

  // Before the first refresh the noise is zero, and a black field stays black.
  Random15 random = generatorWithNextKind(3);
  Random15 before = random;
  drawTitle(*scene, *pictures, random, screen.data(), 1.5f, 9);
  EXPECT_EQ(drawsBetween(before, random, 40000), 1 + 256 + 32000);
  for (PackedColor c : scene->field) ASSERT_EQ(c, 0u);
  for (uint32_t pixel : screen) ASSERT_EQ(pixel, 0u);

  // Frames that fill the noise draw 512 more; b = 0 keeps the screen black over a
  // field that is lit and under a logo at full strength.
  for (int frame = 0; frame < 8; ++frame) {
    random = generatorWithNextKind(frame % 3);
    before = random;
    drawTitle(*scene, *pictures, random, screen.data(), 0.0f, 0);
    EXPECT_EQ(drawsBetween(before, random, 40000), 1 + 512 + 256 + 32000);
    for (uint32_t pixel : screen) ASSERT_EQ(pixel, 0u);
  }
  bool lit = false;
  for (PackedColor c : scene->field) lit = lit || c != 0;
  EXPECT_TRUE(lit);

  // b = 1 shows the field's channels, the picture's palette added; top byte 0.
  drawTitle(*scene, *pictures, random, screen.data(), 0.0f, 1);
  for (uint32_t pixel : screen) ASSERT_EQ(pixel, 0xFFFFFFu);
}
