// The title scene: one whole frame, and its stages, against the frame clear floor.
#include <benchmark/benchmark.h>

#include "bench_fixture.h"
#include "driver/frame_pass.h"
#include "scenes/title/title_frame_steps.h"

namespace {
// A few seconds of title first, so the field is lit as it is when the scene plays.
std::unique_ptr<Demo> makeWarmTitleDemo() {
  std::unique_ptr<Demo> demo = makeBenchDemo();
  for (int frame = 0; frame < 120; ++frame) runFramePass(*demo, 1.0f + frame / 60.0f);
  return demo;
}
}  // namespace

// One frame pass in the title's first logo interval: schedule, drawTitle.
static void BM_TitleFrame(benchmark::State& state) {
  auto demo = makeWarmTitleDemo();
  for (auto _ : state) {
    runFramePass(*demo, 0.5f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMillisecond);

static void BM_TitleFeedbackPass(benchmark::State& state) {
  auto demo = makeWarmTitleDemo();
  for (auto _ : state) {
    feedbackPass(demo->title, demo->random);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TitleFeedbackPass)->Unit(benchmark::kMillisecond);

// Composition with a picture over the field (the costlier of its two loops).
static void BM_TitleComposition(benchmark::State& state) {
  auto demo = makeWarmTitleDemo();
  const TitlePicture picture = titlePictureAt(demo->pictures, 3.5f);
  buildFadedPalette(demo->title.faded, picture);
  for (auto _ : state) {
    composeTitle(demo->title, picture, demo->screenPixels());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TitleComposition)->Unit(benchmark::kMillisecond);

// The per-frame tables: noise, brightness, the wobble's 1,024 sines.
static void BM_TitleTables(benchmark::State& state) {
  auto demo = makeWarmTitleDemo();
  for (auto _ : state) {
    refreshNoise(demo->title.noise, demo->random);
    buildBrightnessTable(demo->title.brightness, 4.5f);
    buildWobbleTable(demo->title.wobble, demo->random, 3.3f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TitleTables)->Unit(benchmark::kMicrosecond);

static void BM_BuildWarpTable(benchmark::State& state) {
  auto demo = makeDemo();
  for (auto _ : state) {
    buildWarpTable(demo->title);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BuildWarpTable)->Unit(benchmark::kMillisecond);
