#pragma once
// SphereRayTeam: the tracer of the capture's sphere frames, which traces each frame's
// rays on several threads; every frame is bit for bit what the calling thread alone
// would draw.
//
// The frames still run in order (each frame's picks read the ages and block errors the
// last one left), but within a frame only the picks, the stores and the post-processing
// are serial (frame_sampling.h). The frame's thread picks the cells a piece at a time;
// the helpers trace each piece as soon as it is picked; the frame's thread then stores
// the pieces in order, tracing any piece nobody has taken while it waits. Between
// frames the helpers spin briefly and then yield the processor for a few milliseconds
// (the next frame follows within a fraction of one) before they sleep until a frame
// comes: on a loaded machine, waking sleeping helpers for every frame nearly doubled
// the frame's time.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "scenes/spheres/frame_sampling.h"

class SphereRayTeam final : public CellTracer {
 public:
  explicit SphereRayTeam(unsigned helpers);
  ~SphereRayTeam();
  SphereRayTeam(const SphereRayTeam&) = delete;
  SphereRayTeam& operator=(const SphereRayTeam&) = delete;

  // Tells the helpers that a frame of this scene has begun.
  void frameBegins(SphereScene& scene) override;
  void picked(SphereScene& scene, uint32_t count) override;
  // Traces any piece nobody has taken while it waits.
  void awaitPiece(SphereScene& scene, uint32_t p) override;

 private:
  static constexpr uint32_t Pieces = CellPieces;

  void help();
  void stopHelpers();
  // Takes the next untaken piece of the given frame and traces it once it is picked;
  // false when every piece is taken (or the frame is over).
  bool traceNextPiece(uint32_t frame);
  // Waits until a frame other than `seen` is published; false when stopping.
  bool awaitFrame(uint32_t seen);

  SphereScene* scene_ = nullptr;  // the frame's scene, published with work_
  // The frame number in the high half, the next piece to take in the low half.
  std::atomic<uint64_t> work_{0};
  std::atomic<uint32_t> piecesPicked_{0};
  std::atomic<uint32_t> doneIn_[Pieces] = {};  // the frame in which each piece was traced
  std::atomic<bool> stop_{false};
  std::atomic<int> sleepers_{0};
  uint32_t frame_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::thread> helpers_;
};
