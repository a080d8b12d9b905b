// The playing capture as tarn-capture runs it, in the build's run directory (the
// generated pictures and module): the whole demo at 60 fps to raw frames thrown away,
// and ten seconds of video at the default settings. Wall time: the capture draws its
// frames on every processor, so the machine's other load shows in the figures.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "capture_options.h"
#include "module_timeline.h"
#include "play_capture.h"

namespace {
void runCapture(benchmark::State& state, const CaptureOptions& options) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(TARN_RUN_DIR);
  for (auto _ : state) {
    ModuleTimeline song;
    std::string error = song.load("pakuri2.s3m");
    if (error.empty()) error = capturePlaying(options, song);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  std::filesystem::current_path(before);
}
}  // namespace

static void BM_CaptureWholeDemoRaw(benchmark::State& state) {
  CaptureOptions options;
  options.rawFile = "/dev/null";
  options.quiet = true;
  runCapture(state, options);
}
BENCHMARK(BM_CaptureWholeDemoRaw)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

static void BM_CaptureVideoTenSeconds(benchmark::State& state) {
  const std::string out =
      (std::filesystem::temp_directory_path() / "tarn-bench-video.mp4").string();
  CaptureOptions options;
  options.videoFile = out;
  options.start = 40;
  options.duration = 10;
  options.quiet = true;
  runCapture(state, options);
  std::filesystem::remove(out);
}
BENCHMARK(BM_CaptureVideoTenSeconds)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
