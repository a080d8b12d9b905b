#pragma once
// Which sample of the stream is being heard now, from the audio callback's timing.
//
// Each callback hands the device one buffer of bufferFrames frames. The buffer handed
// over at time T starts to sound latencyFrames later (the driver's own queue) and
// plays for bufferFrames; in between the heard sample advances with the wall clock,
// clamped to the buffer so a late callback holds the position instead of running
// ahead of the sound:
//
//   heard(now) = delivered - bufferFrames - latencyFrames
//                + clamp((now - T) * rate, 0, bufferFrames)
//
// where delivered counts every frame handed over so far. Plain arithmetic: the audio
// back end calls delivered() from its callback and heardAt() under the device lock.
#include <algorithm>
#include <cstdint>

class HeardClock {
 public:
  HeardClock(int rate, int bufferFrames, int latencyFrames)
      : rate_(rate), buffer_(bufferFrames), latency_(latencyFrames) {}

  // A callback at time seconds handed over frames more frames.
  void delivered(double seconds, uint64_t frames) {
    lastCallback_ = seconds;
    delivered_ += frames;
    started_ = true;
  }

  // The index of the sample sounding at time seconds (0 before the first callback).
  uint64_t heardAt(double seconds) const {
    if (!started_) return 0;
    const double elapsed = std::clamp((seconds - lastCallback_) * rate_, 0.0, double(buffer_));
    const double heard = double(delivered_) - buffer_ - latency_ + elapsed;
    return heard > 0 ? static_cast<uint64_t>(heard) : 0;
  }

  uint64_t deliveredFrames() const { return delivered_; }

 private:
  int rate_, buffer_, latency_;
  double lastCallback_ = 0;
  uint64_t delivered_ = 0;
  bool started_ = false;
};
