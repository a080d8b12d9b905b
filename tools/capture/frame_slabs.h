#pragma once
// FrameSlabs: the frame buffers of a capture, carved from slabs of 32 frames that the
// kernel may back with 2 MB pages. A capture holds a few thousand frames at its peak
// (the sphere frames wait while the title is read); in 4 KB pages every new buffer
// cost 63 page faults on the thread drawing into it, and giving the 160,000 pages back
// at the end took a tenth of a second (10 ms in 2 MB pages).
//
//   FrameSlabs slabs;
//   uint32_t* frame = slabs.take();   // ScreenWords words, contents undefined
//
// A frame lives as long as the FrameSlabs; the caller reuses frames it no longer needs.
// Not thread-safe: callers take frames under their own lock.
#include <cstdint>
#include <vector>

class FrameSlabs {
 public:
  static constexpr int FramesPerSlab = 32;

  FrameSlabs() = default;
  ~FrameSlabs();
  FrameSlabs(const FrameSlabs&) = delete;
  FrameSlabs& operator=(const FrameSlabs&) = delete;
  uint32_t* take();

 private:
  std::vector<void*> slabs_;
  int left_ = 0;  // frames not yet taken from the last slab
};
