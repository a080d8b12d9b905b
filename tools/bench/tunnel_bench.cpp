// The tunnel scene: whole frames early (textured, two fixed lights) and late (black
// tube, five moving lights), and its stages on an early frame.
#include <benchmark/benchmark.h>

#include "bench_fixture.h"
#include "scenes/tunnel/tunnel_lights.h"

namespace {
void tunnelFrameAt(benchmark::State& state, float x) {
  auto demo = makeBenchDemo();
  for (auto _ : state) {
    tunnelFrame(demo->tunnel, demo->lighting, demo->pictures, demo->screenPixels(), x);
    benchmark::ClobberMemory();
  }
}
}  // namespace

static void BM_TunnelFrameEarly(benchmark::State& state) { tunnelFrameAt(state, 1.5f); }
BENCHMARK(BM_TunnelFrameEarly)->Unit(benchmark::kMicrosecond);

static void BM_TunnelFrameLate(benchmark::State& state) { tunnelFrameAt(state, 5.5f); }
BENCHMARK(BM_TunnelFrameLate)->Unit(benchmark::kMicrosecond);

static void BM_TunnelTraceGrid(benchmark::State& state) {
  auto demo = makeBenchDemo();
  TunnelScene& scene = demo->tunnel;
  placeTunnelCamera(scene, 1.5f);
  const TunnelTextures textures{demo->pictures.tuUhh.data(), demo->pictures.tuHhu.data()};
  for (auto _ : state) {
    traceTunnelGrid(scene.grid, textures, scene.eye, scene.view, 15, tunnelAmplitude(1.5f), 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TunnelTraceGrid)->Unit(benchmark::kMicrosecond);

// The renderer alone, on the early frame's grid and masks with its light consumed.
static void BM_TunnelRenderBlocks(benchmark::State& state) {
  auto demo = makeBenchDemo();
  TunnelScene& scene = demo->tunnel;
  tunnelFrame(scene, demo->lighting, demo->pictures, demo->screenPixels(), 1.5f);
  for (auto _ : state) {
    renderTunnelBlocks(demo->screenPixels(), demo->lighting.buffer, scene.shades, scene.grid,
                       scene.blockLightMask);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TunnelRenderBlocks)->Unit(benchmark::kMicrosecond);

static void BM_TunnelConvertLight(benchmark::State& state) {
  auto demo = makeBenchDemo();
  for (auto _ : state) {
    convertTunnelLight(demo->lighting, demo->tunnel.blockLightMask);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TunnelConvertLight)->Unit(benchmark::kMicrosecond);
