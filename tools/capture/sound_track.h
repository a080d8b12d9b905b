#pragma once
// The sound of a capture's span, 44,100 Hz 16-bit stereo. It is held in memory up to a
// few megabytes and spilled beyond that to an unnamed temporary file (which vanishes
// with the process, however it ends), so an hour of sound costs disk, not memory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SoundTrack {
 public:
  explicit SoundTrack(size_t memoryFrames = size_t(1) << 20);  // 4 MB
  ~SoundTrack();
  SoundTrack(const SoundTrack&) = delete;
  SoundTrack& operator=(const SoundTrack&) = delete;

  // Appends frames interleaved stereo frames. Returns "" or a message naming the
  // temporary directory and the reason.
  std::string append(const int16_t* samples, size_t frames);
  // Cuts the track, or pads it with silence, to exactly frames.
  std::string resize(uint64_t frames);
  uint64_t frames() const { return frames_; }

  // Hands the track to sink in order, in chunks; stops early (and returns false) when
  // sink does, or when the spill file cannot be read back.
  bool forEach(const std::function<bool(const int16_t* samples, size_t frames)>& sink) const;
  std::vector<int16_t> all() const;  // the whole track in memory (tests)

 private:
  std::string spill();
  size_t memoryFrames_;
  std::vector<int16_t> memory_;  // the track, until it is spilled
  int spillFd_ = -1;
  uint64_t frames_ = 0;
};
