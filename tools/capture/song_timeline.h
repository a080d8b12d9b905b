#pragma once
// What the capture needs from the music: the module rendered offline, in order, and the
// position word of the sound at any sample already rendered. The module player of the
// desktop port provides this (module_timeline.h); tests give a made-up song.
#include <cstddef>
#include <cstdint>

constexpr int CaptureSampleRate = 44100;

class SongTimeline {
 public:
  virtual ~SongTimeline() = default;
  // Renders the next `frames` stereo sample frames (16-bit, interleaved) into out and
  // returns how many were rendered: fewer only when the song has ended.
  virtual size_t render(int16_t* out, size_t frames) = 0;
  // The position word (order low, row * 256 + fraction high) of the sound heard at
  // sampleIndex, which must already have been rendered.
  virtual uint32_t positionAt(uint64_t sampleIndex) const = 0;
  // Nobody will hear the sound: a timeline may then render it more cheaply, with the
  // same positions.
  virtual void soundUnused() {}
};
