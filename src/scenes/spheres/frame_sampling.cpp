#include "scenes/spheres/frame_sampling.h"

#include <array>
#include <cstring>

#include "scenes/spheres/sphere_tracer.h"
#include "scenes/spheres/splat_table.h"

namespace {
// What storing a sample does to the ages, a row of eight cells at a time: the cells of
// a splat row (dx -3..3; the stored cell itself with age 0) take the row's age wherever
// theirs is greater, the eighth cell keeps its own. Each age and limit is at most 128
// (the set-up's black samples are 128 and the ageing stops there), so age + 127 - limit
// never carries into the next byte, and its top bit says "greater". The byte order of
// the words is the memory's, whatever the host's.
struct AgeRow {
  int offset;      // of the row's first cell (dx = -3) from the stored cell
  uint64_t add;    // 127 - limit in the splat's bytes, 0 in the others
  uint64_t limit;  // the age a splat gives, per byte
  uint64_t splat;  // 0xFF in the splat's bytes
};
constexpr int AgeRows = 11;  // dy -5..5

std::array<AgeRow, AgeRows> makeAgeRows() {
  uint8_t add[AgeRows][8] = {}, limit[AgeRows][8] = {}, splat[AgeRows][8] = {};
  const auto mark = [&](int dx, int dy, uint8_t age) {
    add[dy + 5][dx + 3] = uint8_t(127 - age);
    limit[dy + 5][dx + 3] = age;
    splat[dy + 5][dx + 3] = 0xFF;
  };
  mark(0, 0, 0);
  for (const SplatEntry& e : Splats) mark(e.dx, e.dy, uint8_t(e.weight / 2));
  std::array<AgeRow, AgeRows> rows{};
  for (int r = 0; r < AgeRows; ++r) {
    rows[r].offset = (r - 5) * GridStride - 3;
    std::memcpy(&rows[r].add, add[r], 8);
    std::memcpy(&rows[r].limit, limit[r], 8);
    std::memcpy(&rows[r].splat, splat[r], 8);
  }
  return rows;
}
const std::array<AgeRow, AgeRows> AgeRowTable = makeAgeRows();

void ageAsStored(uint8_t* ages, CellPick cell) {
  constexpr uint64_t Low = 0x0101010101010101;
  uint8_t* const centre = ages + SampleGrid::cell(cell.x, cell.y);
  for (const AgeRow& row : AgeRowTable) {
    uint64_t age;
    std::memcpy(&age, centre + row.offset, 8);
    const uint64_t greater = ((age + row.add) >> 7 & Low) * 0xFF & row.splat;
    age = (age & ~greater) | (row.limit & greater);
    std::memcpy(centre + row.offset, &age, 8);
  }
}

}  // namespace

void startFramePicks(SphereScene& scene, SampleBatch& batch) {
  prepareSpheres(scene.world);
  copyAges(scene.grid, batch.ages.get());
}

void pickFrameCells(SphereScene& scene, SampleBatch& batch, int begin, int end) {
  uint8_t* const ages = batch.ages.get();
  SceneRandom random = scene.random;  // in a register: the age stores could alias it
  for (int n = begin; n < end; ++n) {
    const CellPick cell = pickCell(scene, random, ages);
    ageAsStored(ages, cell);
    batch.cells[n] = cell;
  }
  scene.random = random;
}

void traceFrameCells(const SphereScene& scene, SampleBatch& batch, int begin, int end) {
  traceCells(scene, batch.cells + begin, end - begin, batch.colours + begin);
}

void storeFrameCells(SphereScene& scene, const SampleBatch& batch, int begin, int end) {
  for (int n = begin; n < end; ++n)
    storeSample(scene, batch.cells[n].x, batch.cells[n].y, batch.colours[n]);
}

namespace {
class InTurn final : public CellTracer {
 public:
  void awaitPiece(SphereScene& scene, uint32_t p) override {
    traceFrameCells(scene, scene.batch, int(p) * CellPiece, int(p + 1) * CellPiece);
  }
};
}  // namespace

CellTracer& tracedInTurn() {
  static InTurn tracer;  // keeps nothing, so every thread may share it
  return tracer;
}

void sampleFrame(SphereScene& scene, CellTracer& cells) {
  SampleBatch& batch = scene.batch;
  startFramePicks(scene, batch);
  for (uint32_t p = 0; p < CellPieces; ++p) {
    pickFrameCells(scene, batch, int(p) * CellPiece, int(p + 1) * CellPiece);
    cells.picked(scene, p + 1);
  }
  for (uint32_t p = 0; p < CellPieces; ++p) {
    cells.awaitPiece(scene, p);
    storeFrameCells(scene, batch, int(p) * CellPiece, int(p + 1) * CellPiece);
  }
}
