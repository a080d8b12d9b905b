// The floor every scene is measured against: touching the frame's memory.
#include <benchmark/benchmark.h>

#include "bench_fixture.h"
#include "driver/fill_words.h"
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
