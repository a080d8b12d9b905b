#include "scenes/spheres/split_sampling.h"

#include <array>
#include <utility>

#include "scenes/spheres/sphere_tracer.h"
#include "scenes/spheres/splat_table.h"

namespace {
// A splat as an offset in cells and the age it gives.
struct AgeSplat {
  int offset;
  uint8_t age;
};
constexpr std::array<AgeSplat, SplatCount> ageSplats() {
  std::array<AgeSplat, SplatCount> steps{};
  for (int i = 0; i < SplatCount; ++i)
    steps[i] = {Splats[i].dy * GridStride + Splats[i].dx, uint8_t(Splats[i].weight / 2)};
  return steps;
}
constexpr std::array<AgeSplat, SplatCount> AgeSplats = ageSplats();

// Picks reach columns 3..156 and rows 5..194, their splats 3 columns and 5 rows further.
// The spare columns are copied too, which keeps it one loop the compiler vectorises.
void copyAges(const SampleGrid& grid, uint8_t* ages) {
  const uint32_t* const words = grid.words.get();
  for (int cell = 0; cell < GridStride * GridHeight; ++cell)
    ages[cell] = static_cast<uint8_t>(words[2 * cell] >> 24);
}

// pickCell with the ages read from the copy.
CellPick pickFromAges(SphereScene& scene, const uint8_t* ages) {
  CellPick best{};
  int bestPriority = -1;
  for (int candidate = 0; candidate < 4; ++candidate) {
    const int x = scene.random.next(154) + 3;
    const int y = scene.random.next(190) + 5;
    const uint8_t error = scene.blocks.block[y / BlockSize][x / BlockSize].blockError;
    const int priority = ages[SampleGrid::cell(x, y)] + scene.errorWeight[error];
    if (priority > bestPriority) {
      best = {x, y};
      bestPriority = priority;
    }
  }
  return best;
}

// What storeSample does to the ages, unrolled (as storeSample's splats are) so that the
// offsets and ages are constants and each splat is a select, not a branch on the data.
template <int I>
inline void ageOne(uint8_t* centre) {
  constexpr AgeSplat step = AgeSplats[I];
  const uint8_t age = centre[step.offset];
  centre[step.offset] = age > step.age ? step.age : age;
}
template <int... I>
inline void ageAll(uint8_t* centre, std::integer_sequence<int, I...>) {
  (ageOne<I>(centre), ...);
}
void ageAsStored(uint8_t* ages, CellPick cell) {
  uint8_t* centre = ages + SampleGrid::cell(cell.x, cell.y);
  *centre = 0;
  ageAll(centre, std::make_integer_sequence<int, SplatCount>{});
}
}  // namespace

void startFramePicks(SphereScene& scene, SampleBatch& batch) {
  prepareSpheres(scene.world);
  copyAges(scene.grid, batch.ages.data());
}

void pickFrameCells(SphereScene& scene, SampleBatch& batch, int begin, int end) {
  uint8_t* ages = batch.ages.data();
  for (int n = begin; n < end; ++n) {
    batch.cells[n] = pickFromAges(scene, ages);
    ageAsStored(ages, batch.cells[n]);
  }
}

void traceFrameCells(const SphereScene& scene, SampleBatch& batch, int begin, int end) {
  for (int n = begin; n < end; ++n) batch.colours[n] = traceCell(scene, batch.cells[n]);
}

void storeFrameCells(SphereScene& scene, const SampleBatch& batch, int begin, int end) {
  for (int n = begin; n < end; ++n)
    storeSample(scene, batch.cells[n].x, batch.cells[n].y, batch.colours[n]);
}
