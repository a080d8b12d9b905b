/*
 * Carves frames from the newest slab, adding another when it is used up; the destructor frees them
 * all together.
 */
#include "frame_slabs.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include "base/screen.h"

namespace {
// Slabs are whole 2 MB pages, aligned to them.
constexpr size_t HugePage = size_t(2) << 20;
// Rounded up to whole pages: 32 frames of 320x200 words, 8,192,000 bytes, take four.
constexpr size_t SlabBytes =
    (size_t(FrameSlabs::FramesPerSlab) * ScreenWords * sizeof(uint32_t) + HugePage - 1) / HugePage *
    HugePage;
}  // namespace

FrameSlabs::~FrameSlabs() {
  for (void* slab : slabs_) std::free(slab);
}

uint32_t* FrameSlabs::take() {
  if (left_ == 0) {
    void* slab = std::aligned_alloc(HugePage, SlabBytes);
    if (!slab) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(slab, SlabBytes, MADV_HUGEPAGE);  // a hint; without it, ordinary pages
#endif
    slabs_.push_back(slab);
    left_ = FramesPerSlab;
  }
  // Lowered before use as the index, so a new slab gives frame 31 first and frame 0 last.
  --left_;
  return static_cast<uint32_t*>(slabs_.back()) + size_t(left_) * ScreenWords;
}
