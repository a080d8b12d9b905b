// The null port's video window: no display; each frame is copied into the record.
#include "platform/null/null_port.h"
#include "platform/pixel_convert.h"
#include "platform/port.h"
#include "platform/services.h"

namespace {
class NullVideoWindow final : public videowin {
 public:
  int init(FrameBuffer& frame, int w, int h, int bits, int full) override {
    if (!takeFrame(frame, w, h, bits, full)) return 1;
    if (!nullPortSetup().display) {
      logLine("no display: the null port was set up without one\n");
      return 1;
    }
    logLine("frames are presented into memory...\n");
    logLine("video interface creation ends...\n");
    return 0;
  }

  // Keeps the frame as a 32-bit desktop would show it.
  void present(const FrameBuffer& frame) override {
    NullPortRecord& record = nullPortRecord();
    record.lastFrame.resize(size_t(width) * size_t(height));
    uint8_t* to = reinterpret_cast<uint8_t*>(record.lastFrame.data());
    const long pitch = long(width) * 4;
    if (frame.depth == 16)
      convertRows16To32(to, pitch, frame.pixels16, width, height, rgb565To32);
    else
      copyRows(to, pitch, frame.pixels32, width, height, 4);
    ++record.framesPresented;
  }
};
}  // namespace

videowin* createVideoWindow() { return new NullVideoWindow(); }
