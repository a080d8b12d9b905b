// The video window in a web page: the frame goes onto a 320x200 canvas that the page
// shows at a whole multiple of its size. Presenting converts the 0x00RRGGBB words to the
// canvas's RGBA bytes (opaque), then waits for the next animation frame: the browser's
// refresh paces the frame loop, one pass per animation frame.
#include <vector>

#include "platform/port.h"
#include "platform/services.h"
#include "web_port.h"

namespace {
// Canvas bytes are R, G, B, A: red and blue swap places, and the top byte is opacity.
inline uint32_t canvasPixel(uint32_t word) {
  return 0xFF000000u | ((word & 0xFFu) << 16) | (word & 0xFF00u) | ((word >> 16) & 0xFFu);
}

class WebVideoWindow final : public videowin {
 public:
  int init(FrameBuffer& frame, int w, int h, int bits, int full) override {
    if (!takeFrame(frame, w, h, bits, full)) return 1;
    rgba_.assign(size_t(w) * h, 0xFF000000u);
    if (tarn_page_open_canvas(w, h, full) != 0) return 1;
    logLine(full ? "canvas opened in full screen...\n" : "canvas opened in the page...\n");
    logLine("video interface creation ends...\n");
    return 0;
  }

  void present(const FrameBuffer& frame) override {
    const size_t count = size_t(width) * height;
    uint32_t* out = rgba_.data();
    if (frame.depth == 16) {
      for (size_t i = 0; i < count; ++i) out[i] = canvasPixel(rgb565To32[frame.pixels16[i]]);
    } else {
      const uint32_t* in = frame.pixels32;
      for (size_t i = 0; i < count; ++i) out[i] = canvasPixel(in[i]);
    }
    tarn_page_present(reinterpret_cast<const uint8_t*>(out), width, height);
  }

 private:
  std::vector<uint32_t> rgba_;
};
}  // namespace

videowin* createVideoWindow() { return new WebVideoWindow(); }
