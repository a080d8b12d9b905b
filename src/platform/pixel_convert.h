#pragma once
// Pixel conversions of frame presentation, shared by every back end.
#include <cstddef>
#include <cstdint>

#include "platform/frame_buffer.h"

// table[i] = the 0x00RRGGBB word for RGB565 pixel i: red5 << 19 | green6 << 10 | blue5 << 3
// (low bits zero, not replicated: 0xFFFF gives 0x00F8FCF8).
void buildRgb565To32(uint32_t table[65536]);

// The RGB565 value of a 0x00RRGGBB pixel by plain truncation (byte 3 ignored).
inline uint16_t rgb32To565(uint32_t pixel) {
  const uint32_t blue = pixel & 0xFF, green = (pixel >> 8) & 0xFF, red = (pixel >> 16) & 0xFF;
  return static_cast<uint16_t>(((red >> 3) << 11) + ((green >> 2) << 5) + (blue >> 3));
}

// Copies height rows of width pixels of bytesPerPixel bytes (source rows contiguous) to
// destination rows pitch bytes apart; pitch is first truncated to a multiple of the
// pixel size. Bytes beyond each row's width are left untouched.
void copyRows(uint8_t* destination, long pitch, const void* source, int width, int height,
              int bytesPerPixel);

// 32-bit frame onto a 16-bit surface: pixel pairs packed into one 32-bit word each,
// the left pixel in the low half; rows (pitch / 4) * 4 bytes apart. An odd width leaves
// the last pixel of each row unconverted.
void convertRows32To16(uint8_t* destination, long pitch, const uint32_t* source, int width,
                       int height);

// 16-bit frame onto a 32-bit surface through table; rows (pitch / 4) * 4 bytes apart.
void convertRows16To32(uint8_t* destination, long pitch, const uint16_t* source, int width,
                       int height, const uint32_t table[65536]);

// What present puts into the locked surface.
enum class PresentCopy {
  Nothing,        // no lock, no copy: a windowed desktop of another depth
  Rows16,         // copyRows of pixels16, 2 bytes a pixel
  Rows32,         // copyRows of pixels32, 4 bytes a pixel
  Convert32To16,  // convertRows32To16 of pixels32
  Convert16To32,  // convertRows16To32 of pixels16
};

// The copy for a frame of frameDepth bits (16 means pixels16, any other value pixels32):
// full screen runs the display at the frame's own depth, so the rows are copied as they
// are; a window converts to the desktop's depth, 16 or 32, and shows nothing on another.
PresentCopy presentCopyFor(bool fullScreen, int desktopDepth, int frameDepth);

// Does that copy of the frame's first height rows of width pixels into surface.
void copyFrame(PresentCopy copy, uint8_t* surface, long pitch, const FrameBuffer& frame,
               int width, int height, const uint32_t rgb565To32[65536]);
