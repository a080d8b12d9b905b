// One finale frame: four flares, the tables, the conversion and the composition.
#include <benchmark/benchmark.h>

#include "bench_fixture.h"
#include "scenes/finale/finale_composition.h"
#include "scenes/finale/finale_scene.h"

static void BM_FinaleFrame(benchmark::State& state) {
  auto demo = makeBenchDemo();
  const float u = 7.5f;  // the fade's peak, with the grey picture
  for (auto _ : state) {
    drawFinale(demo->finale, demo->lighting, demo->pictures, demo->screenPixels(), u);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FinaleFrame);

// The finale's conversion and composition alone (with the grey picture). The light is zero
// after the first pass: the portable saturate and the vector paths' carry check see no
// carries, so this is the cost without the few saturated runs BM_FinaleFrame has.
static void BM_FinaleComposition(benchmark::State& state) {
  auto demo = makeBenchDemo();
  const float u = 7.5f;
  drawFinale(demo->finale, demo->lighting, demo->pictures, demo->screenPixels(), u);
  for (auto _ : state) {
    convertFinaleLight(demo->lighting);
    composeFinale(demo->lighting.buffer, demo->finale, demo->pictures, true, demo->screenPixels());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FinaleComposition)->Unit(benchmark::kMicrosecond);
