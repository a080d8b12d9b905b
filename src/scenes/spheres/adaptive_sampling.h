#pragma once
// The sampling pass: 1,000 primary rays per frame, each into the most needy of four
// random cells, each sample spread to the staler cells around it.
#include <cstdint>

#include "scenes/spheres/sphere_scene.h"

constexpr int SamplesPerFrame = 1000;

struct CellPick {
  int x, y;
};

// age + ErrorWeight[blockError of the cell's block], 0..228.
int cellPriority(SphereScene& scene, int x, int y);

// Draws four candidates (x in 3..156 before y in 5..194, each in turn) and keeps the
// first of the highest priority.
CellPick pickCell(SphereScene& scene);

// One traced channel, already times colorScale, as a byte: 2.0 or more gives 254.
uint8_t sampleByte(double scaled);

// The colour of the cell's primary ray, as stored: reads only the prepared world, the
// camera and colorScale, so any number of threads may trace at once.
uint32_t traceCell(const SphereScene& scene, CellPick cell);

// Stores a traced colour (0x00RRGGBB) at (x, y) with age 0, adds its change to the block
// statistics and splats it.
void storeSample(SphereScene& scene, int x, int y, uint32_t colour);

// Prepares the spheres for this frame's eye and light, then traces and stores the
// frame's samples.
void sampleFrame(SphereScene& scene);
