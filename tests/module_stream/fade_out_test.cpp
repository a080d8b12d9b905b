// The fade the players apply before closing their device when the demo stops early.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/openmpt/fade_out.h"

namespace {
TEST(FadeOut, PassesSoundUntilBegunThenRampsToSilenceAcrossBlocks) {
  FadeOut fade;
  std::vector<int16_t> block(2 * 300, 32767);
  fade.apply(block.data(), 300);
  EXPECT_EQ(block[0], 32767) << "untouched before begin";
  EXPECT_FALSE(fade.silent());

  fade.begin(441);
  fade.begin(5);  // a second request does not restart or shorten the ramp
  std::vector<int16_t> sound;
  for (int b = 0; b < 3; ++b) {  // 900 frames in blocks of 300: the ramp spans two blocks
    std::vector<int16_t> loud(2 * 300);
    for (size_t i = 0; i < loud.size(); ++i) loud[i] = int16_t(i % 2 ? -32768 : 32767);
    fade.apply(loud.data(), 300);
    sound.insert(sound.end(), loud.begin(), loud.end());
    EXPECT_EQ(fade.silent(), b >= 1) << "block " << b;
  }
  EXPECT_EQ(sound[0], 32767 * 440 / 441);
  EXPECT_EQ(sound[1], -32768 * 440 / 441);
  for (size_t frame = 1; frame < 441; ++frame) {
    EXPECT_LE(std::abs(sound[2 * frame]), std::abs(sound[2 * frame - 2]));
    // No step larger than a linear 10 ms ramp's: nothing a listener would hear as a click.
    EXPECT_LE(std::abs(sound[2 * frame - 2]) - std::abs(sound[2 * frame]), 32768 / 441 + 1);
  }
  for (size_t i = 2 * 440; i < sound.size(); ++i) ASSERT_EQ(sound[i], 0) << "sample " << i;
}
}  // namespace
