#pragma once
// The sampling pass in steps, so that a tool can trace a frame's rays on several threads
// and still store exactly what sampleFrame stores:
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
#include <vector>

#include "scenes/spheres/adaptive_sampling.h"

struct SampleBatch {
  std::vector<uint8_t> ages = std::vector<uint8_t>(GridCells);  // a copy, by grid cell
  CellPick cells[SamplesPerFrame] = {};
  uint32_t colours[SamplesPerFrame] = {};
};

// Prepares the spheres for this frame's eye and light and copies the ages.
void startFramePicks(SphereScene& scene, SampleBatch& batch);

// Picks cells begin..end-1, drawing the same numbers from the generator as sampleFrame.
// The grid is unchanged.
void pickFrameCells(SphereScene& scene, SampleBatch& batch, int begin, int end);

// Traces cells begin..end-1 into their colours. Reads the scene only (see traceCell).
void traceFrameCells(const SphereScene& scene, SampleBatch& batch, int begin, int end);

// Stores cells begin..end-1 with their colours, as sampleFrame does.
void storeFrameCells(SphereScene& scene, const SampleBatch& batch, int begin, int end);
