// The feedback pass, the composition and whole title frames.
#include <gtest/gtest.h>

#include <vector>

#include "scenes/title/title_frame_steps.h"
#include "title_fixture.h"

namespace {
constexpr PackedColor White = packed(255, 255, 255);

// Every pixel samples the centre cell; no wobble, no noise; the image all white.
std::unique_ptr<TitleScene> makeWhiteFieldScene() {
  auto scene = makeTitleScene();
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) visibleCell(*scene, x, y) = White;
  return scene;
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
