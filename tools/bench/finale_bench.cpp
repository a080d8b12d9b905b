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

// The finale's conversion and composition alone (with the grey picture); the light is zero
// after the first pass, which costs the same: neither step branches on the values.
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
