#include "canvas_pixels.h"

#include <cstddef>

namespace {
// Red and blue swap places, and the top byte becomes opacity.
inline uint32_t canvasPixel(uint32_t word) {
  return 0xFF000000u | ((word & 0xFFu) << 16) | (word & 0xFF00u) | ((word >> 16) & 0xFFu);
}
}  // namespace

void toCanvasPixels(const FrameBuffer& frame, int width, int height, const uint32_t* rgb565To32,
                    uint32_t* out) {
  const size_t count = size_t(width) * height;
  if (frame.depth == 16) {
    for (size_t i = 0; i < count; ++i) out[i] = canvasPixel(rgb565To32[frame.pixels16[i]]);
  } else {
    for (size_t i = 0; i < count; ++i) out[i] = canvasPixel(frame.pixels32[i]);
  }
}
