// The null port's music: a simulated sound device that plays samplesPerFrame samples of
// the module between two position queries (one query per frame), rendered with
// ModuleStream and thrown away. The position is that of the sample being heard, as on a
// real device, so the demo runs through the song exactly as it would play.
#include <string>
#include <vector>

#include "platform/null/null_port.h"
#include "platform/openmpt/module_stream.h"
#include "platform/port.h"
#include "platform/services.h"

namespace {
class NullMusicPlayer final : public MusicPlayer {
 public:
  bool init(int frequency) override {
    if (!nullPortSetup().soundDevice) {
      logLine("no sound: the null port was set up without a sound device\n");
      return false;
    }
    if (frequency != ModuleStream::SampleRate) {
      logLine("no sound: the module is rendered at 44100 Hz only\n");
      return false;
    }
    step_ = nullPortSetup().samplesPerFrame;
    logLine(("simulated sound device opened (44100 Hz, " + std::to_string(step_) +
             " samples a frame)...\n")
                .c_str());
    return true;
  }

  uint32_t load(const char* fileName) override {
    const std::string problem = stream_.load(fileName);
    if (!problem.empty()) {
      logLine(("unable to load the music: " + problem + "\n").c_str());
      return 0;
    }
    logLine((std::string("module ") + fileName + " loaded...\n").c_str());
    return 1;
  }

  void start() override {}
  void setPositionScaler(uint32_t, int scale) override { scale_ = scale; }
  void play(uint32_t) override { playing_ = true; }

  // The sample heard now, then the device plays on until the next frame asks.
  uint32_t position(uint32_t) override {
    if (!playing_) return scalePositionWord(stream_.positionAt(0), scale_);
    while (stream_.renderedSamples() <= heard_)
      if (stream_.render(scratch_.data(), scratch_.size() / 2) == 0) break;  // over, or none
    const uint32_t word = stream_.positionAt(heard_);
    heard_ += step_;
    return scalePositionWord(word, scale_);
  }

 private:
  ModuleStream stream_;
  std::vector<int16_t> scratch_ = std::vector<int16_t>(2 * 4096);
  uint64_t step_ = 0;
  uint64_t heard_ = 0;
  bool playing_ = false;
  int scale_ = 1;
};
}  // namespace

MusicPlayer* createMusicPlayer() { return new NullMusicPlayer(); }
