#pragma once
// SphereRayTeam: the capture's sphere frames with each frame's rays traced on several
// threads, every frame bit for bit what sphereSceneFrame draws.
//
// The frames still run in order (each frame's picks read the ages and block errors the
// last one left), but within a frame only the picks, the stores and the post-processing
// are serial (split_sampling.h). The calling thread picks the cells a piece at a time;
// the helpers trace each piece as soon as it is picked; the calling thread then stores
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

#include "driver/demo.h"
#include "scenes/spheres/split_sampling.h"

class SphereRayTeam {
 public:
  explicit SphereRayTeam(unsigned helpers);
  ~SphereRayTeam();
  SphereRayTeam(const SphereRayTeam&) = delete;
  SphereRayTeam& operator=(const SphereRayTeam&) = delete;

  // The sphere frame at t (a time of the sphere scene) as the frame loop's pass draws
  // it, into screen rows 1..199; row 0 is left as it is.
  void framePass(Demo& demo, float t, uint32_t* screen);

 private:
  static constexpr int PieceSize = 25;
  static constexpr uint32_t Pieces = SamplesPerFrame / PieceSize;
  static_assert(SamplesPerFrame % PieceSize == 0, "whole pieces");

  // Tells the helpers that a frame of this scene has begun.
  void publishFrame(const SphereScene& scene);
  void sample(SphereScene& scene);
  void help();
  // Takes the next untaken piece of the given frame and traces it once it is picked;
  // false when every piece is taken (or the frame is over).
  bool traceNextPiece(uint32_t frame);
  // Waits until a frame other than `seen` is published; false when stopping.
  bool awaitFrame(uint32_t seen);

  SampleBatch batch_;
  const SphereScene* scene_ = nullptr;  // the frame's scene, published with work_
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
