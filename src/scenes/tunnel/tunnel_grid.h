#pragma once
// The tunnel grid: one traced ray through each corner of the 8x8-pixel blocks that tile
// the 320x200 screen, 26 rows of 41 points. Point (row r, column c) belongs to screen
// pixel (8c, 8r); row 25 and column 40 are only the far corners of the last blocks.
#include <array>
#include <cstdint>

#include "pixel/camera.h"

constexpr int TunnelGridRows = 26;
constexpr int TunnelGridColumns = 41;

struct GridPoint {
  int32_t u = 0;      // along the tube axis, quarter texels: 166.4 per world unit of z
  int32_t v = 0;      // around the tube, quarter texels: 1,536 per half turn
  int32_t shade = 0;  // wall brightness 0..127
  const uint8_t* texture = nullptr;  // 256x256 texels the block at this corner samples
};

using TunnelGrid = std::array<GridPoint, TunnelGridRows * TunnelGridColumns>;

// The two 65,536-byte texel blocks: the first covers the tube near the start (u below
// 256), the second the next stretch (u 256..767).
struct TunnelTextures {
  const uint8_t* first = nullptr;
  const uint8_t* second = nullptr;
};

// Fills every record of grid for a camera at eye looking through view, its image plane
// depth grid units ahead, the wall bulging by amplitude with phase along the axis.
// Records with u of 768 or more (and rays that hit nothing) are black and keep the
// texture they had; a record that never had one gets textures.first.
void traceTunnelGrid(TunnelGrid& grid, const TunnelTextures& textures, const float eye[3],
                     const CameraBasis& view, float depth, float amplitude, float phase);

// Stores u, v and shade into point with the texture chosen by u (step 8 of a trace).
void storeGridRecord(GridPoint& point, const TunnelTextures& textures, int32_t u, int32_t v,
                     int32_t shade);
