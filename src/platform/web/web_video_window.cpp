// The video window in a web page: the frame goes onto a 320x200 canvas that the page
// shows at a whole multiple of its size. Presenting converts the frame to the canvas's
// RGBA bytes (canvas_pixels.h), then waits for the next animation frame: the browser's
// refresh paces the frame loop, one pass per animation frame.
#include <vector>

#include "canvas_pixels.h"
#include "platform/port.h"
#include "platform/services.h"
#include "web_port.h"

namespace {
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
    toCanvasPixels(frame, width, height, rgb565To32, rgba_.data());
    tarn_page_present(reinterpret_cast<const uint8_t*>(rgba_.data()), width, height);
  }

 private:
  std::vector<uint32_t> rgba_;
};
}  // namespace

videowin* createVideoWindow() { return new WebVideoWindow(); }
