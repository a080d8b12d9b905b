#pragma once
// FadeOut: the last milliseconds of sound when the demo stops while its music still
// plays (Escape, or the window closed). A device closed in the middle of a waveform
// clicks, so the output first ramps down to silence, and only then is the device closed.
//
//   FadeOut fade;                        // passes the sound through unchanged
//   fade.begin(FadeOut::DefaultFrames);  // from the next frame on: down to 0 over 10 ms
//   fade.apply(samples, frames);         // on every block, after it is rendered
//   fade.silent();                       // true once the ramp is over: only zeros follow
//
// Plain arithmetic on interleaved 16-bit stereo; the players guard it with the lock that
// already guards their stream.
#include <cstddef>
#include <cstdint>

class FadeOut {
 public:
  static constexpr uint32_t DefaultFrames = 441;  // 10 ms at 44,100 Hz

  // Starts the ramp at the next frame applied; a ramp already started goes on.
  void begin(uint32_t frames) {
    if (started_) return;
    started_ = true;
    length_ = frames > 0 ? frames : 1;
  }
  bool started() const { return started_; }
  bool silent() const { return started_ && done_ >= length_; }

  // Frame j of the ramp is scaled by (length - 1 - j) / length, so the last frame of
  // the ramp and every frame after it are 0.
  void apply(int16_t* interleavedStereo, size_t frames) {
    if (!started_) return;
    for (size_t i = 0; i < frames; ++i) {
      const int32_t gain = done_ < length_ ? int32_t(length_ - 1 - done_) : 0;
      for (int c = 0; c < 2; ++c) {
        int16_t& sample = interleavedStereo[2 * i + size_t(c)];
        sample = static_cast<int16_t>(int32_t(sample) * gain / int32_t(length_));
      }
      if (done_ < length_) ++done_;
    }
  }

 private:
  bool started_ = false;
  uint32_t length_ = 1, done_ = 0;
};
