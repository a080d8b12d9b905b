// The position scaler every music player reports through: the row multiplied by the
// scale, keeping the fraction's share, from a word kept at scale 256.
#include "base/position_word.h"

#include <gtest/gtest.h>

TEST(PositionWord, ScalerTable) {
  // Order 7, row 12 and 100/256 of the next: 12 * 256 + 100 = 3172 in the high half.
  const uint32_t word = makePositionWord(7, 12, 100);
  struct Case {
    int scale;
    uint32_t scaledRow;
  } cases[] = {
      {256, 3172},  // the demo's scale: the word as it is
      {1, 12},      // whole rows
      {2, 24},      // 24.78 truncated
      {64, 793},    // 3172 / 4
      {100, 1239},  // 3172 * 100 / 256 = 1239.06
      {128, 1586},  // half: the fraction's share stays
      {255, 3159},  // 3159.6 truncated
      {0, 0},
      {-5, 0},                      // no negative rows
      {512, 6344},                  // twice 256
      {65536, 0xC6400u & 0xFFFFu},  // 3172 * 256 keeps only its low 16 bits
  };
  for (const Case& c : cases) {
    const uint32_t scaled = scalePositionWord(word, c.scale);
    EXPECT_EQ(positionOrder(scaled), 7u) << c.scale;
    EXPECT_EQ(positionScaledRow(scaled), c.scaledRow) << c.scale;
  }
  // The last row of a pattern at its largest fraction, and the end of the song.
  EXPECT_EQ(scalePositionWord(makePositionWord(3, 63, 255), 1), 3u | (63u << 16));
  EXPECT_EQ(scalePositionWord(NoPositionWord, 1), NoPositionWord);
  EXPECT_EQ(scalePositionWord(NoPositionWord, 128), NoPositionWord);
}
