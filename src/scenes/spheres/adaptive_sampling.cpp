#include "scenes/spheres/adaptive_sampling.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "scenes/spheres/sphere_steps.h"
#include "scenes/spheres/splat_table.h"

namespace {
// The splats as offsets in words from the centre cell's sample word. A sample's age is
// its top byte, so its age exceeds weight / 2 exactly when the word exceeds ageLimit.
struct SplatStep {
  int offset;
  uint32_t ageLimit;  // (weight / 2) << 24 | 0xFFFFFF
  uint32_t ageWord;   // (weight / 2) << 24
};
constexpr std::array<SplatStep, SplatCount> splatSteps() {
  std::array<SplatStep, SplatCount> steps{};
  for (int i = 0; i < SplatCount; ++i) {
    const uint32_t age = static_cast<uint32_t>(Splats[i].weight / 2) << 24;
    steps[i] = {2 * (Splats[i].dy * GridStride + Splats[i].dx), age | 0x00FFFFFF, age};
  }
  return steps;
}
constexpr std::array<SplatStep, SplatCount> SplatSteps = splatSteps();

// One splat; the word is written back unchanged when its age is not greater, so that
// the compiler can select instead of branching on the data.
template <int I>
inline void splatOne(uint32_t* centre, uint32_t rgb) {
  constexpr SplatStep step = SplatSteps[I];
  const uint32_t word = centre[step.offset];
  centre[step.offset] = word > step.ageLimit ? (rgb | step.ageWord) : word;
}

// Every splat in table order, unrolled so that the offsets and limits are constants.
template <int... I>
inline void splatAll(uint32_t* centre, uint32_t rgb, std::integer_sequence<int, I...>) {
  (splatOne<I>(centre, rgb), ...);
}

constexpr int PrimaryDepth = 4;

// The change between two colours: half the sum of the channel differences.
int colourChange(uint32_t a, uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift < 24; shift += 8)
    sum += std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
  return sum / 2;
}

void addBlockError(BlockStats& stats, int by, int bx, int e) {
  const auto add = [&](int row, int column, int sum, int count) {
    if (row < 0 || row >= BlocksDown || column < 0 || column >= BlocksAcross) return;
    stats.block[row][column].errorSum += sum;
    stats.block[row][column].errorCount += count;
  };
  add(by, bx, 4 * e, 12);
  add(by - 1, bx, e, 3);
  add(by + 1, bx, e, 3);
  add(by, bx - 1, e, 3);
  add(by, bx + 1, e, 3);
}

// The screen direction through the cell's left pixel; the top of the screen looks
// along -up, since the scene's up is the negative y direction.
void cellRay(const CameraBasis& camera, int x, int y, float W[3]) {
  const float* B = camera.m;
  const double u = x * 0.00625 - 0.5;
  const double v = 0.5 - y * 0.005;
  for (int i = 0; i < 3; ++i)
    W[i] = static_cast<float>(B[3 * i + 2] - u * B[3 * i] - 0.75 * v * B[3 * i + 1]);
  normalize3(W);
}

}  // namespace

void copyAges(const SampleGrid& grid, uint8_t* ages) {
  // Picks reach columns 3..156 and rows 5..194, their splats 3 columns and 5 rows
  // further. The spare columns are copied too, which keeps it one loop the compiler
  // vectorises.
  const uint32_t* const words = grid.words.get();
  for (int cell = 0; cell < GridStride * GridHeight; ++cell)
    ages[cell] = static_cast<uint8_t>(words[2 * cell] >> 24);
}

uint8_t sampleByte(double scaled) {
  if (!(scaled >= 0)) scaled = 0;  // only an infinite glow times a scale of 0 gives NaN
  if (scaled >= 2.0) scaled = 2.0;
  return static_cast<uint8_t>(scaled * 127);
}

void storeSample(SphereScene& scene, int x, int y, uint32_t colour) {
  uint32_t& cell = scene.grid.sample(x, y);
  const int e = colourChange(colour, cell);
  cell = withAge(colour, 0);
  addBlockError(scene.blocks, y / BlockSize, x / BlockSize, e);
  uint32_t* const centre = &cell;
  const uint32_t rgb = colour & 0x00FFFFFF;
  scene.world.steps->splat(centre, rgb);
}

void splatPortable(uint32_t* centre, uint32_t rgb) {
  splatAll(centre, rgb, std::make_integer_sequence<int, SplatCount>{});
}

namespace {
// A traced colour as stored.
uint32_t cellColour(const SphereScene& scene, const RayColor& T) {
  const double scale = scene.colorScale;
  return uint32_t(sampleByte(scale * T.rgb[0])) << 16 |
         uint32_t(sampleByte(scale * T.rgb[1])) << 8 | sampleByte(scale * T.rgb[2]);
}

}  // namespace

uint32_t traceCell(const SphereScene& scene, CellPick cell) {
  float W[3];
  cellRay(scene.camera, cell.x, cell.y, W);
  return cellColour(scene, tracePrimary(scene.world, scene.world.eyePos, W, PrimaryDepth));
}

void traceCells(const SphereScene& scene, const CellPick* cells, int count, uint32_t* colours) {
  constexpr int Rays = MostPrimaryRays;
  for (int first = 0; first < count; first += Rays) {
    const int n = count - first < Rays ? count - first : Rays;
    float W[Rays][3];
    RayColor T[Rays];
    for (int j = 0; j < n; ++j) cellRay(scene.camera, cells[first + j].x, cells[first + j].y, W[j]);
    scene.world.steps->tracePrimaryRays(scene.world, W, n, T);
    for (int j = 0; j < n; ++j) colours[first + j] = cellColour(scene, T[j]);
  }
}
