#include "sphere_ray_team.h"

#include <algorithm>
#include <chrono>

#include "start_thread.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TARN_SPIN_PAUSE() _mm_pause()
#else
#define TARN_SPIN_PAUSE() std::this_thread::yield()
#endif

namespace {
// Spins a little; every so often gives the processor to a thread that lost it.
void spinOnce(int& n) {
  if (++n % 1024 == 0)
    std::this_thread::yield();
  else
    TARN_SPIN_PAUSE();
}

// How long a helper waits for the next frame before it sleeps: several frames. Waking
// a sleeping thread cost the chain tens of microseconds a thread in this machine's
// kernel, so the helpers stay awake between frames, but after a short spin they yield
// the processor while they wait (the pool's threads can use it).
constexpr int SpinsBeforeYield = 256;
constexpr auto AwakeFor = std::chrono::microseconds(3000);
}  // namespace

SphereRayTeam::SphereRayTeam(unsigned helpers) {
  try {
    for (unsigned i = 0; i < helpers; ++i) helpers_.push_back(startThread([this] { help(); }));
  } catch (...) {
    stopHelpers();  // those started wait on this object
    throw;
  }
}

SphereRayTeam::~SphereRayTeam() { stopHelpers(); }

void SphereRayTeam::stopHelpers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : helpers_) t.join();
  helpers_.clear();
}

void SphereRayTeam::frameBegins(SphereScene& scene) {
  // Every piece of the last frame is stored, so no helper reads these now.
  scene_ = &scene;
  piecesPicked_.store(0, std::memory_order_relaxed);
  work_.store(uint64_t(++frame_) << 32);  // publishes the scene and the reset count
  if (sleepers_.load() > 0) {
    { std::lock_guard<std::mutex> lock(mutex_); }
    wake_.notify_all();
  }
}

void SphereRayTeam::picked(SphereScene&, uint32_t count) {
  piecesPicked_.store(count, std::memory_order_release);  // and the prepared spheres
}

void SphereRayTeam::awaitPiece(SphereScene&, uint32_t p) {
  for (int n = 0; doneIn_[p].load(std::memory_order_acquire) != frame_;)
    if (!traceNextPiece(frame_)) spinOnce(n);
}

bool SphereRayTeam::traceNextPiece(uint32_t frame) {
  uint64_t w = work_.load(std::memory_order_acquire);
  do {
    if (uint32_t(w >> 32) != frame || uint32_t(w) >= Pieces) return false;
  } while (!work_.compare_exchange_weak(w, w + 1, std::memory_order_acq_rel));
  const uint32_t piece = uint32_t(w);
  // The frame cannot end before this piece is traced, so the count is this frame's.
  for (int n = 0; piecesPicked_.load(std::memory_order_acquire) <= piece;) spinOnce(n);
  const int begin = int(piece) * CellPiece;
  traceFrameCells(*scene_, scene_->batch, begin, begin + CellPiece);
  doneIn_[piece].store(frame, std::memory_order_release);
  return true;
}

bool SphereRayTeam::awaitFrame(uint32_t seen) {
  const auto published = [&] { return uint32_t(work_.load() >> 32) != seen; };
  const auto until = std::chrono::steady_clock::now() + AwakeFor;
  for (int n = 1;; ++n) {
    if (stop_.load(std::memory_order_relaxed)) return false;
    if (published()) return true;
    if (n < SpinsBeforeYield) {
      TARN_SPIN_PAUSE();
      continue;
    }
    std::this_thread::yield();
    if (n % 16 == 0 && std::chrono::steady_clock::now() > until) break;
  }
  // Counted before the last look, so that a frame published after it finds a sleeper
  // to wake (both sides use sequentially consistent operations).
  std::unique_lock<std::mutex> lock(mutex_);
  ++sleepers_;
  wake_.wait(lock, [&] { return stop_ || published(); });
  --sleepers_;
  return !stop_;
}

void SphereRayTeam::help() {
  uint32_t seen = 0;
  while (awaitFrame(seen)) {
    seen = uint32_t(work_.load() >> 32);
    while (traceNextPiece(seen)) {
    }
  }
}
