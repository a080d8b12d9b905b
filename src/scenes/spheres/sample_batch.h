#pragma once
// A sphere frame's samples between their three steps (frame_sampling.h): the cells
// picked, in order, and the colours traced for them.
#include <cstdint>
#include <memory>

constexpr int SamplesPerFrame = 1000;

// The cells are picked, handed to the tracer and stored in pieces of this many, whole
// vectors of rays at every width.
constexpr int CellPiece = 40;
constexpr uint32_t CellPieces = SamplesPerFrame / CellPiece;
static_assert(SamplesPerFrame % CellPiece == 0, "whole pieces");

struct CellPick {
  int x, y;
};

struct SampleBatch {
  std::unique_ptr<uint8_t[]> ages;  // GridCells: the ages as the picks so far leave them
  CellPick cells[SamplesPerFrame] = {};
  uint32_t colours[SamplesPerFrame] = {};
};
