// The null port's video window: no display; each frame is copied into the record.
#include <cstdio>
#include <memory>
#include <vector>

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
    // Sized before data() is taken, because growing the vector can move its storage. The rows are
    // packed, so the pitch below is exactly width * 4.
    record.lastFrame.resize(size_t(width) * size_t(height));
    uint8_t* to = reinterpret_cast<uint8_t*>(record.lastFrame.data());
    const long pitch = long(width) * 4;
    if (frame.depth == 16)
      convertRows16To32(to, pitch, frame.pixels16, width, height, rgb565To32);
    else
      copyRows(to, pitch, frame.pixels32, width, height, 4);
    ++record.framesPresented;
    if (!nullPortSetup().rawFramesFile.empty()) appendRaw(record.lastFrame);
  }

 private:
  void appendRaw(const std::vector<uint32_t>& pixels) {
    // Opened at the first frame appended, which truncates an earlier file; later frames follow
    // through the same handle, even if rawFramesFile has changed since. After a failed open raw_
    // stays null, so the next frame tries again.
    if (!raw_) raw_.reset(std::fopen(nullPortSetup().rawFramesFile.c_str(), "wb"));
    if (!raw_) return;
    std::vector<uint8_t> bytes(pixels.size() * 4);
    // Shifting puts the low byte first whatever the host's byte order: 0x00112233 is written as 33
    // 22 11 00.
    for (size_t i = 0; i < pixels.size(); ++i)
      for (int b = 0; b < 4; ++b) bytes[4 * i + b] = uint8_t(pixels[i] >> (8 * b));
    std::fwrite(bytes.data(), 1, bytes.size(), raw_.get());
  }

  // unique_ptr calls this only for a non-null pointer, so a file that was never opened is not
  // passed to fclose.
  struct Closer {
    void operator()(FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<FILE, Closer> raw_;
};
}  // namespace

videowin* createVideoWindow() { return new NullVideoWindow(); }
