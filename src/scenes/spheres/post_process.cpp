#include "scenes/spheres/post_process.h"

#include "driver/screen.h"

namespace {

constexpr uint32_t OldestAge = 128;

// One grid row: each cell's pixel pair from the smooth words as the last frame left
// them, then the cell relaxed in place (left and above already hold this frame's values,
// right and below last frame's), then its sample aged. The neighbours past the edges are
// the black spare cells: 163 of the row above on the left, 160 on the right.
void showAndRelaxRow(uint32_t* grid, int y, uint32_t* pixels) {
  uint32_t* cell = grid + 2 * GridStride * y;
  const uint32_t* below = cell + 2 * GridStride;
  const uint32_t* above = cell - 2 * GridStride;
  // Carried in registers: the relaxed left neighbour and this cell's smooth word as the
  // last frame left it (read as the right neighbour one step earlier).
  uint32_t left = cell[-1];
  uint32_t smooth = cell[1];
  for (int x = 0; x < GridWidth; ++x, cell += 2, below += 2, above += 2, pixels += 2) {
    const uint32_t right = cell[3];
    pixels[0] = smooth;
    pixels[1] = halfSum(smooth, right);
    left = relaxedSmooth(below[1], left, right, above[1], cell[0]);
    cell[1] = left;
    smooth = right;
    if ((cell[0] >> 24) < OldestAge) cell[0] += 1u << 24;
  }
}

}  // namespace

void updateBlockErrors(BlockStats& stats) {
  for (auto& row : stats.block)
    for (BlockStat& b : row) {
      if (b.errorCount == 0) {
        b.blockError = 0;
        continue;
      }
      b.blockError = static_cast<uint8_t>(b.errorSum / b.errorCount);
      if (b.errorCount > 50) {
        b.errorSum >>= 1;
        b.errorCount >>= 1;
      }
    }
}

void postProcessFrame(SphereScene& scene, uint32_t* screen) {
  updateBlockErrors(scene.blocks);
  uint32_t* grid = scene.grid.words.get();
  for (int y = 1; y < GridHeight; ++y) showAndRelaxRow(grid, y, screen + ScreenWidth * y);
  scene.scaleDivisor = 1.0;
}
