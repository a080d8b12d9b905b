// The pixel conversions of presentation: the 16-to-32-bit table, the 32-to-16-bit pair
// packing and the row copies, each onto a surface whose pitch may exceed its rows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/pixel_convert.h"

namespace {
constexpr uint8_t Untouched = 0xAB;

// A locked surface: rows pitch bytes apart, pre-filled so that stray writes show.
struct Surface {
  long pitch;
  int rows;
  std::vector<uint8_t> bytes;
  Surface(long pitchBytes, int rowCount)
      : pitch(pitchBytes), rows(rowCount), bytes(size_t(pitchBytes) * (rowCount + 1), Untouched) {}
  uint16_t at16(long offset) const {
    uint16_t v;
    std::memcpy(&v, &bytes[offset], 2);
    return v;
  }
  uint32_t at32(long offset) const {
    uint32_t v;
    std::memcpy(&v, &bytes[offset], 4);
    return v;
  }
  // True when nothing was written past rowBytes in any row (rows rowPitch apart) nor
  // after the last row.
  bool untouchedBeyond(long rowBytes, long rowPitch = 0) const {
    if (rowPitch == 0) rowPitch = pitch;
    for (size_t i = 0; i < bytes.size(); ++i) {
      const bool pastRows = long(i) >= rowPitch * rows;
      if ((pastRows || long(i) % rowPitch >= rowBytes) && bytes[i] != Untouched) return false;
    }
    return true;
  }
};

std::vector<uint32_t> rgb565Table() {
  std::vector<uint32_t> table(65536);
  buildRgb565To32(table.data());
  return table;
}
}  // namespace

TEST(Rgb565To32, TableValues) {
  const std::vector<uint32_t> table = rgb565Table();
  EXPECT_EQ(table[0xFFFF], 0x00F8FCF8u);
  EXPECT_EQ(table[0x0821], 0x00080408u);
  EXPECT_EQ(table[0x0000], 0x00000000u);
  EXPECT_EQ(table[0xF800], 0x00F80000u);  // red only
  EXPECT_EQ(table[0x07E0], 0x0000FC00u);  // green only
  EXPECT_EQ(table[0x001F], 0x000000F8u);  // blue only
  // Low bits are left zero, not replicated, so truncating back gives every pixel again.
  for (uint32_t i = 0; i < 65536; ++i) {
    ASSERT_EQ(table[i] & 0xFF070307u, 0u) << "entry " << i;
    ASSERT_EQ(rgb32To565(table[i]), i) << "entry " << i;
  }
}

TEST(Rgb32To565, TruncatesEachChannel) {
  const struct {
    uint32_t pixel;
    uint16_t expected;
  } cases[] = {
      {0x00FFFFFF, 0xFFFF}, {0x00F8FCF8, 0xFFFF}, {0x00070307, 0x0000},
      {0x00402010, 0x4102}, {0xFF402010, 0x4102},  // byte 3 is ignored
      {0x00FF0000, 0xF800}, {0x0000FF00, 0x07E0}, {0x000000FF, 0x001F},
  };
  for (const auto& c : cases) EXPECT_EQ(rgb32To565(c.pixel), c.expected) << std::hex << c.pixel;
}

TEST(ConvertRows32To16, PairsLeftPixelFirstAtEachPitch) {
  // Two rows of four pixels (8 bytes) on a surface 14 bytes apart: rows land 12 bytes
  // apart, the pitch truncated to whole 32-bit words, and the rest of each row is kept.
  const uint32_t frame[8] = {0x00FFFFFF, 0x00402010, 0x00070307, 0x00F8FCF8,
                             0x00402010, 0x00000000, 0x00FF0000, 0x000000FF};
  Surface surface(14, 2);
  convertRows32To16(surface.bytes.data(), surface.pitch, frame, 4, 2);
  const uint16_t expected[2][4] = {{0xFFFF, 0x4102, 0x0000, 0xFFFF},
                                   {0x4102, 0x0000, 0xF800, 0x001F}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(surface.at16(y * 12 + 2 * x), expected[y][x]) << y << "," << x;
  EXPECT_EQ(surface.at32(0), 0x4102FFFFu);  // one word per pair, p0 in the low half
  for (long i = 8; i < 12; ++i) EXPECT_EQ(surface.bytes[i], Untouched);
  for (size_t i = 20; i < surface.bytes.size(); ++i) EXPECT_EQ(surface.bytes[i], Untouched);
}

TEST(ConvertRows32To16, OddWidthLeavesLastPixelOfEachRow) {
  const uint32_t frame[6] = {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF,
                             0x00402010, 0x00402010, 0x00402010};
  Surface surface(8, 2);
  convertRows32To16(surface.bytes.data(), surface.pitch, frame, 3, 2);
  EXPECT_EQ(surface.at32(0), 0xFFFFFFFFu);
  EXPECT_EQ(surface.at32(8), 0x41024102u);  // the second row starts at its own pixel 0
  EXPECT_TRUE(surface.untouchedBeyond(4));
}

TEST(CopyRows, StraightCopiesKeepEveryByteAtEachPitch) {
  // 32/32: every byte, the unshown byte 3 included, reaches the surface.
  const uint32_t frame32[6] = {0xFF123456, 0x80ABCDEF, 0x01000001,
                               0x7F7F7F7F, 0xDEADBEEF, 0x00FFFFFF};
  const struct {
    long pitch;
    long rowPitch;  // pitch truncated to whole pixels
  } pitches32[] = {{12, 12}, {20, 20}, {23, 20}};
  for (const auto& p : pitches32) {
    Surface surface(p.pitch, 2);
    copyRows(surface.bytes.data(), p.pitch, frame32, 3, 2, 4);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(surface.at32(y * p.rowPitch + 4 * x), frame32[y * 3 + x]) << "pitch " << p.pitch;
    }
    EXPECT_TRUE(surface.untouchedBeyond(12, p.rowPitch)) << "pitch " << p.pitch;
  }
  // 16/16: two-byte pixels, pitch truncated to an even count.
  const uint16_t frame16[4] = {0xFFFF, 0x0821, 0x4102, 0x8001};
  Surface surface(7, 2);
  copyRows(surface.bytes.data(), surface.pitch, frame16, 2, 2, 2);
  EXPECT_EQ(surface.at16(0), 0xFFFF);
  EXPECT_EQ(surface.at16(2), 0x0821);
  EXPECT_EQ(surface.at16(6), 0x4102);
  EXPECT_EQ(surface.at16(8), 0x8001);
  EXPECT_EQ(surface.bytes[4], Untouched);
  EXPECT_EQ(surface.bytes[5], Untouched);
}

TEST(CopyRows, FullFrameShowsOnlyTheFirst200Rows) {
  // The frame memory holds 240 rows; a 320x200 present copies rows of 1,280 bytes and
  // never the rows after 200.
  std::vector<uint32_t> frameMemory(320 * 240);
  for (size_t i = 0; i < frameMemory.size(); ++i) frameMemory[i] = uint32_t(i) * 2654435761u;
  Surface surface(1536, 200);
  copyRows(surface.bytes.data(), surface.pitch, frameMemory.data(), 320, 200, 4);
  for (int y = 0; y < 200; ++y)
    ASSERT_EQ(std::memcmp(&surface.bytes[y * 1536], &frameMemory[y * 320], 1280), 0) << "row " << y;
  EXPECT_TRUE(surface.untouchedBeyond(1280));
}

TEST(ConvertRows16To32, TableLookupAtEachPitch) {
  const std::vector<uint32_t> table = rgb565Table();
  const uint16_t frame[4] = {0xFFFF, 0x0821, 0x0000, 0xF800};
  Surface surface(18, 2);  // rows 16 bytes apart, 8 of them written
  convertRows16To32(surface.bytes.data(), surface.pitch, frame, 2, 2, table.data());
  EXPECT_EQ(surface.at32(0), 0x00F8FCF8u);
  EXPECT_EQ(surface.at32(4), 0x00080408u);
  EXPECT_EQ(surface.at32(16), 0x00000000u);
  EXPECT_EQ(surface.at32(20), 0x00F80000u);
  for (long i = 8; i < 16; ++i) EXPECT_EQ(surface.bytes[i], Untouched);
  for (size_t i = 24; i < surface.bytes.size(); ++i) EXPECT_EQ(surface.bytes[i], Untouched);
}

TEST(PresentCopy, ChosenByModeDesktopAndFrameDepth) {
  const struct {
    bool fullScreen;
    int desktop, frame;
    PresentCopy expected;
  } cases[] = {
      {false, 16, 16, PresentCopy::Rows16},
      {false, 16, 32, PresentCopy::Convert32To16},
      {false, 32, 16, PresentCopy::Convert16To32},
      {false, 32, 32, PresentCopy::Rows32},
      {false, 16, 24, PresentCopy::Convert32To16},  // any depth but 16 is pixels32
      {false, 32, 0, PresentCopy::Rows32},
      {false, 8, 32, PresentCopy::Nothing},
      {false, 24, 16, PresentCopy::Nothing},
      {false, 0, 32, PresentCopy::Nothing},
      // Full screen: the display runs at the frame's depth, whatever the desktop's was.
      {true, 16, 32, PresentCopy::Rows32},
      {true, 32, 16, PresentCopy::Rows16},
      {true, 8, 32, PresentCopy::Rows32},
      {true, 8, 16, PresentCopy::Rows16},
  };
  for (const auto& c : cases)
    EXPECT_EQ(presentCopyFor(c.fullScreen, c.desktop, c.frame), c.expected)
        << (c.fullScreen ? "full screen" : "window") << ", desktop " << c.desktop << ", frame "
        << c.frame;
}

TEST(PresentCopy, EachCopyTakesItsSourceAndFormat) {
  const std::vector<uint32_t> table = rgb565Table();
  uint32_t pixels32[2] = {0x00402010, 0xFF00FF00};
  uint16_t pixels16[2] = {0xF800, 0x001F};
  FrameBuffer frame;
  frame.pixels32 = pixels32;
  frame.pixels16 = pixels16;
  const struct {
    PresentCopy copy;
    uint32_t first, second;  // the surface's first two words (0xAB: not written)
  } cases[] = {
      {PresentCopy::Rows32, 0x00402010, 0xFF00FF00},
      {PresentCopy::Rows16, 0x001FF800, 0xABABABAB},
      {PresentCopy::Convert32To16, 0x07E04102, 0xABABABAB},
      {PresentCopy::Convert16To32, 0x00F80000, 0x000000F8},
      {PresentCopy::Nothing, 0xABABABAB, 0xABABABAB},
  };
  for (const auto& c : cases) {
    Surface surface(8, 1);
    copyFrame(c.copy, surface.bytes.data(), surface.pitch, frame, 2, 1, table.data());
    EXPECT_EQ(surface.at32(0), c.first) << int(c.copy);
    EXPECT_EQ(surface.at32(4), c.second) << int(c.copy);
  }
}
