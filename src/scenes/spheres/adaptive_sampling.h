#pragma once
// The sampling of one cell: 1,000 primary rays per frame (frame_sampling.h), each into
// the most needy of four random cells, each sample spread to the staler cells around it.
#include <cstdint>

#include "scenes/spheres/sample_batch.h"
#include "scenes/spheres/sphere_scene.h"

// The sample ages of the grid, by grid cell (SampleGrid::cell), into ages (GridCells).
void copyAges(const SampleGrid& grid, uint8_t* ages);

// ages[cell] + ErrorWeight[blockError of the cell's block], 0..228.
inline int cellPriority(const SphereScene& scene, const uint8_t* ages, int x, int y) {
  const uint8_t error = scene.blocks.block[y / BlockSize][x / BlockSize].blockError;
  return ages[SampleGrid::cell(x, y)] + scene.errorWeight[error];
}

// Draws four candidates from random (x in 3..156 before y in 5..194, each in turn) and
// keeps the first of the highest priority, the ages read from ages. Inline, so that a
// caller's loop keeps a local generator in registers (the age stores between its picks
// could otherwise alias its state).
inline CellPick pickCell(const SphereScene& scene, SceneRandom& random, const uint8_t* ages) {
  // Selects rather than branches: equal priorities are common, so the comparisons go
  // either way unpredictably.
  int best = 0;  // x | y << 8
  int bestPriority = -1;
  for (int candidate = 0; candidate < 4; ++candidate) {
    const int x = random.next(154) + 3;
    const int y = random.next(190) + 5;
    const int priority = cellPriority(scene, ages, x, y);
    const bool higher = priority > bestPriority;
    best = higher ? x | y << 8 : best;
    bestPriority = higher ? priority : bestPriority;
  }
  return {best & 0xFF, best >> 8};
}

// One traced channel, already times colorScale, as a byte: 2.0 or more gives 254.
uint8_t sampleByte(double scaled);

// The colour of the cell's primary ray, as stored: reads only the prepared world, the
// camera and colorScale, so any number of threads may trace at once.
uint32_t traceCell(const SphereScene& scene, CellPick cell);

// traceCell for count cells into colours, several rays at a time where the level has
// vector lanes for them (the same colours).
void traceCells(const SphereScene& scene, const CellPick* cells, int count, uint32_t* colours);

// Stores a traced colour (0x00RRGGBB) at (x, y) with age 0, adds its change to the block
// statistics and splats it.
void storeSample(SphereScene& scene, int x, int y, uint32_t colour);
