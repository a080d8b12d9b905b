#include "scenes/spheres/post_process.h"

#include "base/screen.h"
#include "scenes/spheres/sphere_steps.h"

namespace {

// One grid row's pass, a cell at a time: each cell's pixel pair from the smooth words as
// the last frame left them, then the cell relaxed in place (left and above already hold
// this frame's values, right and below last frame's), then its sample aged. The
// neighbours past the edges are the black spare cells: 163 of the row above on the left,
// 160 on the right. The relaxed left neighbour and the cell's old smooth word (read as the
// right neighbour one step earlier) are carried in registers.
struct RowPass {
  uint32_t* cell;
  uint32_t* pixels;
  uint32_t left;
  uint32_t smooth;

  RowPass(uint32_t* grid, int y, uint32_t* screen)
      : cell(grid + 2 * GridStride * y),
        pixels(screen + ScreenWidth * y),
        left(cell[-1]),
        smooth(cell[1]) {}

  void step() {
    constexpr int rowWords = 2 * GridStride;
    const uint32_t right = cell[3];
    pixels[0] = smooth;
    pixels[1] = halfSum(smooth, right);
    left = relaxedSmooth(cell[rowWords + 1], left, right, cell[-rowWords + 1], cell[0]);
    cell[1] = left;
    smooth = right;
    // The age (top byte) is below 128 exactly when the top bit is clear.
    cell[0] += (~cell[0] >> 31) << 24;
    cell += 2;
    pixels += 2;
  }
};

// Two rows at once, the lower one cell behind: its cell x reads the upper row's relaxed
// cell x, and the upper row's cell x reads the lower row's cell x before it is relaxed,
// as in the row-by-row order; the two relaxation chains then overlap.
void showAndRelaxRowPair(uint32_t* grid, int y, uint32_t* screen) {
  RowPass upper(grid, y, screen);
  RowPass lower(grid, y + 1, screen);
  upper.step();
  for (int x = 1; x < GridWidth; ++x) {
    upper.step();
    lower.step();
  }
  lower.step();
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
  scene.scaleDivisor = 1.0;
  sphereSteps().showAndRelaxRows(grid, screen);
}

void showAndRelaxRowsPortable(uint32_t* grid, uint32_t* screen) {
  int y = 1;
  for (; y + 1 < GridHeight; y += 2) showAndRelaxRowPair(grid, y, screen);
  if (y < GridHeight) {
    RowPass last(grid, y, screen);
    for (int x = 0; x < GridWidth; ++x) last.step();
  }
}
