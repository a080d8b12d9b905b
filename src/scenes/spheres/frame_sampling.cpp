#include "scenes/spheres/frame_sampling.h"

#include <array>
#include <cstring>

#include "scenes/spheres/sphere_tracer.h"
#include "scenes/spheres/splat_table.h"

namespace {
// What storing a sample does to the ages, a row of eight cells at a time: the cells of
// a splat row (dx -3..3; the stored cell itself with age 0) take the row's age wherever
// theirs is greater, the eighth cell keeps its own. The eight ages are one value of the
// compiler's vector extension (GCC and Clang), so the byte-wise minimum is one vector
// instruction where the target has one, and plain byte operations where not.
typedef uint8_t AgeBytes __attribute__((vector_size(8)));

struct AgeRow {
  int offset;      // of the row's first cell (dx = -3) from the stored cell
  AgeBytes limit;  // the age a splat gives, per cell; 255 (no change) outside the splat
};
constexpr int AgeRows = 11;  // dy -5..5

std::array<AgeRow, AgeRows> makeAgeRows() {
  uint8_t limit[AgeRows][8];
  std::memset(limit, 255, sizeof limit);
  const auto mark = [&](int dx, int dy, uint8_t age) { limit[dy + 5][dx + 3] = age; };
  mark(0, 0, 0);
  for (const SplatEntry& e : Splats) mark(e.dx, e.dy, uint8_t(e.weight / 2));
  std::array<AgeRow, AgeRows> rows{};
  for (int r = 0; r < AgeRows; ++r) {
    rows[r].offset = (r - 5) * GridStride - 3;
    std::memcpy(&rows[r].limit, limit[r], 8);
  }
  return rows;
}
const std::array<AgeRow, AgeRows> AgeRowTable = makeAgeRows();

void ageAsStored(uint8_t* ages, CellPick cell) {
  uint8_t* const centre = ages + SampleGrid::cell(cell.x, cell.y);
  for (const AgeRow& row : AgeRowTable) {
    AgeBytes age;
    std::memcpy(&age, centre + row.offset, 8);
    age = age > row.limit ? row.limit : age;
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
// Every cell is picked before the first piece is awaited: they are traced all at once,
// which packs the vector lanes fuller than a piece at a time.
class InTurn final : public CellTracer {
 public:
  void awaitPiece(SphereScene& scene, uint32_t p) override {
    if (p == 0) traceFrameCells(scene, scene.batch, 0, SamplesPerFrame);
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
