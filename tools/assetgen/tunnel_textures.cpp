// The tunnel's two wall textures. The tunnel reads each picture's 64,000 bytes as 250
// rows of a 256x256 tile (rows 250 to 255 are zero), columns along the tube's axis and
// rows around it, and colours both through the wall texture's palette (normal TGA order).
// Both tiles wrap seamlessly and carry a dark rail groove over rows 246 to 255, so the
// six rows the demo leaves black are part of the design.
#include <cmath>

#include "fixed_math.h"
#include "palette_ramp.h"
#include "pictures.h"

namespace assetgen {
namespace {

constexpr int Tile = 256;
constexpr int StoredRows = PicturePixels / Tile;  // 250
constexpr int SteelLow = 1, SteelHigh = 191, GlowLow = 192, GlowHigh = 255;
constexpr int GrooveTop = 246;

struct Texel {
  bool glow = false;
  double value = 0.0;  // 0 is black
};

void fillTunnelPalette(IndexedPicture& picture) {
  fillRamp(picture.palette, 0, 0, {{0, 0, 0, 0}, {1, 0, 0, 0}}, viewerColor);
  fillRamp(picture.palette, SteelLow, SteelHigh,
           {{0, 4, 5, 10}, {0.3, 30, 38, 58}, {0.6, 85, 100, 135}, {0.85, 165, 180, 210}, {1, 240, 244, 255}},
           viewerColor);
  fillRamp(picture.palette, GlowLow, GlowHigh,
           {{0, 50, 12, 0}, {0.45, 255, 120, 20}, {0.8, 255, 225, 140}, {1, 255, 255, 240}}, viewerColor);
}

uint8_t texelIndex(const Texel& t) {
  if (t.glow) return uint8_t(rampIndex(GlowLow, GlowHigh, t.value));
  if (t.value <= 0.0) return 0;
  return uint8_t(rampIndex(SteelLow, SteelHigh, t.value));
}

// The rail groove: black, with a lit lip along its upper edge.
bool grooveTexel(int row, Texel& out) {
  if (row >= GrooveTop) {
    out = {false, 0.0};
    return true;
  }
  if (row >= GrooveTop - 2) {
    out = {false, 0.7};
    return true;
  }
  return false;
}

IndexedPicture storeTile(const std::vector<Texel>& tile) {
  IndexedPicture picture;
  fillTunnelPalette(picture);
  for (int row = 0; row < StoredRows; ++row)
    for (int col = 0; col < Tile; ++col)
      picture.pixels[size_t(row) * Tile + size_t(col)] = texelIndex(tile[size_t(row) * Tile + size_t(col)]);
  return picture;
}

// Brushed metal: noise stretched along the tube's axis, in [0, 1).
double brushed(int col, int row, uint32_t seed) {
  return 0.6 * tiledValueNoise(col / 16.0, row / 1.5, Tile / 16, seed) +
         0.4 * tiledValueNoise(col / 4.0, row / 4.0, Tile / 4, seed + 1);
}

// A riveted plate of the wall: bevelled edges, rivets in its corners, and either a glowing
// slot or vents in its middle.
Texel plateTexel(int col, int row) {
  constexpr int PlateW = 64, PlateH = 123;  // two plates above the groove
  const int px = col % PlateW, py = row % PlateH;
  const int plate = (col / PlateW) + 4 * (row / PlateH);
  if (px >= PlateW - 4 || py >= PlateH - 3) return {false, 0.0};  // seams between plates
  const int w = PlateW - 4, h = PlateH - 3;
  double v = 0.38 + 0.2 * brushed(col, row, 11);
  // Bevel: lit along the top and left edges, shadowed along the bottom and right.
  if (px < 3 || py < 3) v += 0.3;
  else if (px >= w - 3 || py >= h - 3) v -= 0.22;
  // Rivets.
  for (int cy : {7, h - 8})
    for (int cx : {7, w - 8}) {
      const double dx = px - cx, dy = py - cy, d2 = dx * dx + dy * dy;
      if (d2 < 9.0) return {false, 0.45 + 0.5 * clamp01(1.0 - ((dx + 1) * (dx + 1) + (dy + 1) * (dy + 1)) / 9.0)};
      if (d2 < 14.0) return {false, 0.12};
    }
  const int midY = h / 2;
  if (plate % 3 == 0) {
    // A glowing slot along the plate, brightest in its centre line.
    if (px >= 12 && px < w - 12 && py >= midY - 5 && py <= midY + 5) {
      const double across = (py - midY) / 5.0;
      return {true, 0.25 + 0.75 * (1.0 - across * across)};
    }
    if (px >= 10 && px < w - 10 && py >= midY - 7 && py <= midY + 7) return {false, 0.08};
  } else {
    // Vents: short bars across the plate.
    if (px >= 14 && px < w - 14 && py >= midY - 24 && py <= midY + 24) {
      const int bar = (py - (midY - 24)) % 8;
      if (bar < 4) return {false, bar == 0 ? 0.7 : 0.1};
    }
  }
  return {false, clamp01(v)};
}

// Honeycomb of energy lines. Texels are about three times longer along the axis than
// around the tube, so the lattice is squeezed in columns to look regular on the wall.
Texel honeycombTexel(int col, int row) {
  constexpr int Cols = 16, Rows = 6;
  constexpr double CellW = double(Tile) / Cols, CellH = double(Tile) / Rows;
  constexpr double RowScale = 0.34;
  double nearest = 1e9, second = 1e9;
  for (int j = 0; j < Rows; ++j) {
    for (int i = 0; i < Cols; ++i) {
      const double cx = (i + 0.5 * (j % 2)) * CellW, cy = (j + 0.5) * CellH;
      double dx = col + 0.5 - cx, dy = row + 0.5 - cy;
      if (dx > Tile / 2) dx -= Tile;
      if (dx < -Tile / 2) dx += Tile;
      if (dy > Tile / 2) dy -= Tile;
      if (dy < -Tile / 2) dy += Tile;
      dy *= RowScale;
      const double d2 = dx * dx + dy * dy;
      if (d2 < nearest) {
        second = nearest;
        nearest = d2;
      } else if (d2 < second) {
        second = d2;
      }
    }
  }
  const double d1 = std::sqrt(nearest), d2 = std::sqrt(second);
  const double edge = (d2 - d1);  // 0 on a cell border
  if (edge < 1.0) return {true, 0.55 + 0.45 * (1.0 - edge)};
  if (edge < 2.2) return {false, 0.02};
  const double centre = clamp01(1.0 - d1 / 9.0);
  return {false, 0.2 + 0.25 * brushed(col, row, 23) + 0.35 * centre * centre};
}

std::vector<Texel> makeTile(Texel (*texel)(int, int)) {
  std::vector<Texel> tile(size_t(Tile) * Tile);
  for (int row = 0; row < Tile; ++row)
    for (int col = 0; col < Tile; ++col) {
      Texel t;
      if (!grooveTexel(row, t)) t = texel(col, row);
      tile[size_t(row) * Tile + size_t(col)] = t;
    }
  return tile;
}

}  // namespace

IndexedPicture makeWallTexture() { return storeTile(makeTile(plateTexel)); }
IndexedPicture makeGateTexture() { return storeTile(makeTile(honeycombTexel)); }

}  // namespace assetgen
