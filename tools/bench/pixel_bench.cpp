// The pixel machinery: one lens flare of sixteen sprites, and the light conversion.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "pixel/glow_sprites.h"

namespace {
std::unique_ptr<Lighting> makeLighting() {
  auto lighting = std::make_unique<Lighting>();
  buildLightTables(*lighting);
  return lighting;
}

// A light as bright as the finale's brightest, at (x, y) half-pixels from the centre.
// The cells keep adding up from pass to pass; they wrap, which costs the same.
void flareAt(benchmark::State& state, float x, float y) {
  auto lighting = makeLighting();
  for (auto _ : state) {
    drawFlare(*lighting, 6000, 3000, 1500, x, y);
    benchmark::ClobberMemory();
  }
}
}  // namespace

static void BM_DrawFlareCentre(benchmark::State& state) { flareAt(state, 0, 0); }
BENCHMARK(BM_DrawFlareCentre);

static void BM_DrawFlareNearEdge(benchmark::State& state) { flareAt(state, 300, -190); }
BENCHMARK(BM_DrawFlareNearEdge);

static void BM_ConvertLightBuffer(benchmark::State& state) {
  auto lighting = makeLighting();
  drawFlare(*lighting, 6000, 3000, 1500, 40, 30);
  std::vector<uint32_t> screen(LightBuffer::UsedRows * LightBuffer::UsedColumns);
  for (auto _ : state) {
    uint32_t* out = screen.data();
    for (int r = 0; r < LightBuffer::UsedRows; ++r)
      for (int c = 0; c < LightBuffer::UsedColumns; ++c)
        *out++ = convertLightCell(lighting->tables, lighting->buffer.at(r, c));
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * LightBuffer::UsedRows *
                          LightBuffer::UsedColumns);
}
BENCHMARK(BM_ConvertLightBuffer);
