#pragma once
// Lens flares: glow sprites (radial light profiles) added into the LightBuffer through
// four precomputed distance tables, one table look-up and one addition per cell.
#include <array>
#include <cstdint>
#include <vector>

#include "base/screen.h"
#include "pixel/light_buffer.h"
#include "pixel/light_tables.h"

// Four tables of 200 x 320 profile indices, one per half-cell phase (py, px), at
// index py * 2 + px. Heap blocks built once at start-up. Where the vector splat reads
// them (its table of steps filled them), the same indices also come in bytes, clamped to
// 255 (a quarter of the memory to read, and a byte indexes a 256-entry look-up); profiles
// dark from entry 255 on read the same light through either.
// litBoxes[t][v] bounds the cells of table t whose index is at most v (inclusive rows
// and columns; v up to MaxIndex, the largest index).
struct DistanceTables {
  static constexpr int Rows = ScreenHeight;
  static constexpr int Columns = ScreenWidth;
  static constexpr int MaxIndex = 331;
  struct Box {
    int16_t firstRow, lastRow, firstColumn, lastColumn;
  };
  std::array<std::vector<int32_t>, 4> tables;
  std::array<std::vector<uint8_t>, 4> byteTables;  // empty where no vector splat reads them
  std::array<std::array<Box, MaxIndex + 1>, 4> litBoxes{};

  const int32_t* table(int py, int px) const { return tables[py * 2 + px].data(); }
  const uint8_t* byteTable(int py, int px) const { return byteTables[py * 2 + px].data(); }
};

// 800 cells; every profile rewrites 0..249, the rest stay zero so far indices read dark.
struct GlowProfile {
  std::array<LightCell, 800> entries{};
};

// The shared light machinery of the tunnel and the finale.
struct Lighting {
  LightBuffer buffer;
  LightTables tables;
  DistanceTables distance;
  GlowProfile profile;
};

// Allocates and fills the four distance tables.
void buildDistanceTables(DistanceTables& distance);

// buildDistanceTables, then the three light tables: all the light machinery at once.
void buildLightTables(Lighting& lighting);

// Computes a sprite's profile into profile; returns its size n in profile steps
// (at most 500; zero or negative for a sprite too faint to show).
int buildGlowProfile(GlowProfile& profile, float coreRed, float coreGreen, float coreBlue,
                     float coreWidth, float ringRed, float ringGreen, float ringBlue,
                     float ringWidth, float ringRadius);

// Adds profile into target around (X, Y) in half-pixels, within radius R cells.
void splatGlow(LightBuffer& target, const DistanceTables& distance, const GlowProfile& profile,
               int X, int Y, int R);

// One lens flare of strength (red, green, blue) at (x, y) half-pixels from the screen
// centre, into lighting.buffer.
void drawFlare(Lighting& lighting, float red, float green, float blue, float x, float y);
