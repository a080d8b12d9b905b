/*
 * Copies a frame to a surface row by row, converting between 16-bit and 32-bit pixels where the
 * two differ, since a surface's pitch may exceed the bytes its pixels fill. presentCopyFor picks
 * the kind of copy, and copyFrame carries it out on the matching pixel array of the frame. The
 * 16-to-32 path only looks colours up, so buildRgb565To32 has to fill the table first.
 */
#include "platform/pixel_convert.h"

#include <cstring>

void buildRgb565To32(uint32_t table[65536]) {
  for (uint32_t i = 0; i < 65536; ++i) {
    const uint32_t red5 = (i >> 11) & 31, green6 = (i >> 5) & 63, blue5 = i & 31;
    // Each channel lands at the top of its byte with the low bits zero, so 0xFFFF becomes
    // 0x00F8FCF8 rather than full white.
    table[i] = (red5 << 19) + (green6 << 10) + (blue5 << 3);
  }
}

void copyRows(uint8_t* destination, long pitch, const void* source, int width, int height,
              int bytesPerPixel) {
  // Rounds the pitch down to whole pixels: at 4 bytes each, 1283 becomes 1280.
  const long rowPitch = pitch / bytesPerPixel * bytesPerPixel;
  const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
  const uint8_t* from = static_cast<const uint8_t*>(source);
  for (int y = 0; y < height; ++y)
    std::memcpy(destination + y * rowPitch, from + y * rowBytes, rowBytes);
}

void convertRows32To16(uint8_t* destination, long pitch, const uint32_t* source, int width,
                       int height) {
  const long rowPitch = pitch / 4 * 4;
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = source + static_cast<long>(y) * width;
    uint8_t* out = destination + y * rowPitch;
    for (int k = 0; k < width / 2; ++k) {
      // The left pixel takes the low half, which a little-endian host stores first, so the pair
      // reads left to right in memory.
      const uint32_t pair = rgb32To565(row[2 * k]) | (uint32_t(rgb32To565(row[2 * k + 1])) << 16);
      std::memcpy(out + 4 * k, &pair, 4);
    }
  }
}

void convertRows16To32(uint8_t* destination, long pitch, const uint16_t* source, int width,
                       int height, const uint32_t table[65536]) {
  const long rowPitch = pitch / 4 * 4;
  for (int y = 0; y < height; ++y) {
    const uint16_t* row = source + static_cast<long>(y) * width;
    uint8_t* out = destination + y * rowPitch;
    for (int x = 0; x < width; ++x) std::memcpy(out + 4 * x, &table[row[x]], 4);
  }
}

// Full screen ignores desktopDepth and copies the frame at its own depth. In a window the desktop
// decides: a 16-bit frame on a 32-bit desktop gives Convert16To32, and a depth other than 16 or 32
// gives Nothing.
PresentCopy presentCopyFor(bool fullScreen, int desktopDepth, int frameDepth) {
  const bool sixteen = frameDepth == 16;
  if (!fullScreen && desktopDepth == 16)
    return sixteen ? PresentCopy::Rows16 : PresentCopy::Convert32To16;
  if (!fullScreen && desktopDepth != 32) return PresentCopy::Nothing;
  if (sixteen) return fullScreen ? PresentCopy::Rows16 : PresentCopy::Convert16To32;
  return PresentCopy::Rows32;
}

void copyFrame(PresentCopy copy, uint8_t* surface, long pitch, const FrameBuffer& frame,
               int width, int height, const uint32_t rgb565To32[65536]) {
  switch (copy) {
    case PresentCopy::Nothing:
      break;
    case PresentCopy::Rows16:
      copyRows(surface, pitch, frame.pixels16, width, height, 2);
      break;
    case PresentCopy::Rows32:
      copyRows(surface, pitch, frame.pixels32, width, height, 4);
      break;
    case PresentCopy::Convert32To16:
      convertRows32To16(surface, pitch, frame.pixels32, width, height);
      break;
    case PresentCopy::Convert16To32:
      convertRows16To32(surface, pitch, frame.pixels16, width, height, rgb565To32);
      break;
  }
}
