// The contact sheet picks, for every half order, the first frame that reaches it, and
// fills that cell with the frame's thumbnail.
#include "contact_sheet.h"

#include <gtest/gtest.h>

#include "base/song_clock.h"
#include "driver/demo.h"

namespace {
// Words of frames that advance `rowsPerFrame` rows each, from song time 0.
std::vector<uint32_t> framesEvery(unsigned rowsPerFrame, unsigned frames) {
  std::vector<uint32_t> words;
  for (unsigned k = 0; k < frames; ++k) {
    const unsigned row = k * rowsPerFrame;
    words.push_back(makePositionWord(row / 64, row % 64));
  }
  return words;
}
}  // namespace

TEST(ContactSheet, EachCellTakesTheFirstFrameReachingItsSongTime) {
  // One row a frame: song time 0.5 (row 32) is frame 32, 20.0 is frame 1280.
  const ContactSheet fine(framesEvery(1, 1290));
  EXPECT_EQ(fine.cellFrame(0), 32u);
  EXPECT_EQ(fine.cellFrame(1), 64u);
  EXPECT_EQ(fine.cellFrame(ContactSheet::Cells - 1), 1280u);
  EXPECT_EQ(fine.lastFrame(), 1280u);
  EXPECT_TRUE(fine.wants(64));
  EXPECT_FALSE(fine.wants(65));

  // 48 rows a frame: frames jump 0.75 orders, so some frames fill two cells.
  const ContactSheet coarse(framesEvery(48, 40));
  EXPECT_EQ(coarse.cellFrame(0), 1u);  // 0.75 reaches 0.5
  EXPECT_EQ(coarse.cellFrame(1), 2u);  // 1.5 reaches 1.0 ...
  EXPECT_EQ(coarse.cellFrame(2), 2u);  // ... and 1.5

  // A demo cut short leaves its later cells without a frame.
  const ContactSheet shortDemo(framesEvery(1, 100));
  EXPECT_EQ(shortDemo.cellFrame(2), 96u);
  EXPECT_EQ(shortDemo.cellFrame(3), ContactSheet::NoFrame);
  EXPECT_EQ(shortDemo.lastFrame(), 96u);
}

TEST(ContactSheet, ThumbnailIsTheFrameAtHalfSizeWithItsLabelBelow) {
  ContactSheet sheet(framesEvery(32, 3));  // frame 1 fills cell 0
  std::vector<uint32_t> frame(ScreenWords, 0x00102030);
  // A 2x2 block whose average is exact: (0x40 + 0x40 + 0x80 + 0x80) / 4 = 0x60 in blue.
  frame[0] = frame[1] = 0x00000040;
  frame[ScreenWidth] = frame[ScreenWidth + 1] = 0x00000080;
  sheet.add(1, 0.5f, frame.data());
  const auto& image = sheet.image();
  const int x0 = ContactSheet::Gap, y0 = ContactSheet::Gap;
  EXPECT_EQ(image[size_t(y0) * ContactSheet::Width + x0], 0x00000060u);
  EXPECT_EQ(image[size_t(y0 + 50) * ContactSheet::Width + x0 + 80], 0x00102030u);
  // The label strip holds light text on the dark background.
  int lit = 0;
  for (int y = y0 + ContactSheet::ThumbHeight;
       y < y0 + ContactSheet::ThumbHeight + ContactSheet::LabelHeight; ++y)
    for (int x = x0; x < x0 + ContactSheet::ThumbWidth; ++x)
      lit += image[size_t(y) * ContactSheet::Width + x] == 0x00E0E0E0u;
  EXPECT_GT(lit, 100);
  // The next cell is still empty.
  EXPECT_EQ(
      image[size_t(y0) * ContactSheet::Width + x0 + ContactSheet::ThumbWidth + ContactSheet::Gap],
      0x00202020u);
}
