// The sphere scene: a whole frame, and its sampling and post-processing passes apart.
// The grid is warmed up for a few frames first, so that the rays see a sharpening
// picture as they do in the demo.
#include <benchmark/benchmark.h>

#include "bench_fixture.h"
#include "scenes/spheres/frame_sampling.h"
#include "scenes/spheres/post_process.h"
#include "scenes/spheres/sphere_animation.h"

namespace {

constexpr float SceneTime = 2.5f;  // mid-swing, full brightness

std::unique_ptr<Demo> warmSphereDemo() {
  std::unique_ptr<Demo> demo = makeBenchDemo();
  for (int frame = 0; frame < 30; ++frame)
    sphereSceneFrame(demo->spheres, demo->screenPixels(), SceneTime);
  return demo;
}

void BM_SphereFrame(benchmark::State& state) {
  auto demo = warmSphereDemo();
  for (auto _ : state) {
    sphereSceneFrame(demo->spheres, demo->screenPixels(), SceneTime);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SphereFrame);

void BM_SphereSampling(benchmark::State& state) {
  auto demo = warmSphereDemo();
  animateSpheres(demo->spheres, SceneTime);
  for (auto _ : state) {
    sampleFrame(demo->spheres);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * SamplesPerFrame);
}
BENCHMARK(BM_SphereSampling);

void BM_SpherePostProcess(benchmark::State& state) {
  auto demo = warmSphereDemo();
  for (auto _ : state) {
    postProcessFrame(demo->spheres, demo->screenPixels());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SpherePostProcess);

}  // namespace
