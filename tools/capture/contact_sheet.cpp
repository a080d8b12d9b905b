/*
 * Chooses in advance which frame each cell shows, from the position words alone, then fills the
 * cells as drawn frames are handed to add. Frames no cell wants are ignored, and cells without a
 * frame keep the background.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cstdio>

#include "driver/demo.h"
#include "driver/frame_pass.h"
#include "tiny_font.h"

namespace {
constexpr uint32_t Background = 0x00202020, LabelColor = 0x00E0E0E0;
constexpr int LabelScale = 2;

// The average of a 2x2 block of screen words, channel by channel.
uint32_t average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) +
                         ((d >> shift) & 0xFF);
    // Adding 2 rounds to nearest: 1, 1, 2, 2 sum to 6 and give 2. The largest result, 1022 / 4, is
    // 255, so no channel spills into the next.
    out |= ((sum + 2) / 4) << shift;
  }
  return out;
}
}  // namespace

ContactSheet::ContactSheet(const std::vector<uint32_t>& words)
    : cellFrames_(Cells, NoFrame), image_(size_t(Width) * Height, Background) {
  int cell = 0;
  for (uint64_t k = 0; k < words.size() && cell < Cells; ++k) {
    // One frame can fill several cells: if the first frame stands at 1.6, it takes those for 0.5,
    // 1.0 and 1.5.
    const float t = frameTime(words[k]);
    while (cell < Cells && t >= (cell + 1) * SongTimeStep) cellFrames_[cell++] = k;
  }
}

uint64_t ContactSheet::lastFrame() const {
  uint64_t last = 0;
  for (uint64_t k : cellFrames_)
    if (k != NoFrame) last = std::max(last, k);
  return last;
}

bool ContactSheet::wants(uint64_t frame) const {
  return std::find(cellFrames_.begin(), cellFrames_.end(), frame) != cellFrames_.end();
}

void ContactSheet::add(uint64_t frame, float songTime, const uint32_t* pixels) {
  for (int cell = 0; cell < Cells; ++cell)
    if (cellFrames_[cell] == frame) drawCell(cell, songTime, pixels);
}

void ContactSheet::drawCell(int cell, float songTime, const uint32_t* pixels) {
  // Cell 9 is column 1, row 1: left = 8 + 168 = 176 and top = 8 + 128 = 136.
  const int left = Gap + (cell % Columns) * (ThumbWidth + Gap);
  const int top = Gap + (cell / Columns) * (ThumbHeight + LabelHeight + Gap);
  for (int y = 0; y < ThumbHeight; ++y) {
    const uint32_t* row = pixels + size_t(y) * 2 * ScreenWidth;
    uint32_t* out = &image_[size_t(top + y) * Width + left];
    for (int x = 0; x < ThumbWidth; ++x)
      out[x] = average4(row[2 * x], row[2 * x + 1], row[ScreenWidth + 2 * x],
                        row[ScreenWidth + 2 * x + 1]);
  }
  char label[32];
  // The frame's own time, which may lie past the cell's nominal one.
  std::snprintf(label, sizeof label, "t=%.3f", static_cast<double>(songTime));
  const int labelLeft = left + (ThumbWidth - textWidth(label, LabelScale)) / 2;
  const int labelTop = top + ThumbHeight + (LabelHeight - GlyphHeight * LabelScale) / 2;
  drawText(image_.data(), Width, Height, Width, labelLeft, labelTop, label, LabelColor, LabelScale);
}
