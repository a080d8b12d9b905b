#pragma once
// The sampling pass of a sphere frame in three steps, so that the rays may be traced
// several at a time, or on several threads, and the frame still stores exactly what one
// ray after another would:
//
//   startFramePicks(scene, batch);                // then, each over 0..SamplesPerFrame:
//   pickFrameCells(scene, batch, begin, end);     // in order, on one thread
//   traceFrameCells(scene, batch, begin, end);    // any order, any threads
//   storeFrameCells(scene, batch, begin, end);    // in order, on one thread
//
// A cell is traced after it is picked and stored after it is traced; otherwise the
// steps may interleave (a store changes the grid and the block statistics, which the
// picks and traces do not read). This works because which cells a frame samples does
// not depend on the colours it traces: a pick reads the generator, the sample ages and
// the block errors (whose weights change only in the post-processing), and storing a
// sample changes the ages the same way whatever its colour (its cell becomes 0, and a
// splat sets a neighbour's age to weight / 2 exactly when that age is greater). So the
// picks run ahead on a copy of the ages, and the colours follow.
#include <cstdint>

#include "scenes/spheres/adaptive_sampling.h"

// Prepares the spheres for this frame's eye and light and copies the ages.
void startFramePicks(SphereScene& scene, SampleBatch& batch);

// Picks cells begin..end-1, drawing the numbers in the order one ray after another
// would. The grid is unchanged.
void pickFrameCells(SphereScene& scene, SampleBatch& batch, int begin, int end);

// Traces cells begin..end-1 into their colours. Reads the scene only (see traceCell).
void traceFrameCells(const SphereScene& scene, SampleBatch& batch, int begin, int end);

// Stores cells begin..end-1 with their colours, in order.
void storeFrameCells(SphereScene& scene, const SampleBatch& batch, int begin, int end);

// Who traces a frame's cells. sampleFrame picks the cells a piece (CellPiece) at a time,
// then stores the pieces in order; each piece is traced in between, on whatever thread
// the tracer chooses.
class CellTracer {
 public:
  virtual ~CellTracer() = default;
  // A frame of this scene begins, before its spheres move (sphereSceneFrame says so).
  virtual void frameBegins(SphereScene&) {}
  // Pieces 0..count-1 are picked, and the spheres prepared.
  virtual void picked(SphereScene&, uint32_t /*count*/) {}
  // Returns once the colours of piece p are in the scene's batch.
  virtual void awaitPiece(SphereScene& scene, uint32_t p) = 0;
};

// The tracer that traces each piece on the calling thread when its colours are awaited.
CellTracer& tracedInTurn();

// Prepares the spheres for this frame's eye and light, then picks, traces (by cells) and
// stores the frame's samples, in the scene's batch.
void sampleFrame(SphereScene& scene, CellTracer& cells = tracedInTurn());
