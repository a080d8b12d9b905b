// One finale frame: four flares, the tables, the conversion and the composition.
#include <benchmark/benchmark.h>

#include "bench_fixture.h"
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
