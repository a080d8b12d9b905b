// The floor every scene is measured against: touching the frame's memory.
#include <benchmark/benchmark.h>

#include "base/fill_words.h"
#include "bench_fixture.h"
#include "driver/frame_pass.h"

static void BM_ClearFrameMemory(benchmark::State& state) {
  auto demo = makeDemo();
  for (auto _ : state) {
    FillWords(demo->screenPixels(), FrameMemoryWords, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * FrameMemoryWords * 4);
}
BENCHMARK(BM_ClearFrameMemory);

static void BM_WhiteFlashFrame(benchmark::State& state) {
  auto demo = makeBenchDemo();
  for (auto _ : state) {
    runFramePass(*demo, 8.0f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WhiteFlashFrame);

// The start-up precalculations together (the sphere set-up, the warp table, the tunnel
// tables, the light tables), on a demo whose pictures are loaded.
static void BM_Precalculations(benchmark::State& state) {
  auto demo = makeBenchDemo();
  for (auto _ : state) {
    precalculate(*demo);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Precalculations)->Unit(benchmark::kMillisecond);

static void BM_BuildLightTables(benchmark::State& state) {
  auto demo = makeDemo();
  for (auto _ : state) {
    buildLightTables(demo->lighting);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BuildLightTables)->Unit(benchmark::kMillisecond);

static void BM_InitSphereScene(benchmark::State& state) {
  auto demo = makeDemo();
  for (auto _ : state) {
    initSphereScene(demo->spheres);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_InitSphereScene)->Unit(benchmark::kMillisecond);
