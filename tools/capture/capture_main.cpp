// tarn-capture: renders the demo offline, frame-exact. Two modes: --times (given song
// times, raw frames; the exact-output contract) and the demo as it plays, timed by the
// module rendered offline, to video, PNGs, WAV, raw frames and a contact sheet.
#include <csignal>
#include <cstdio>
#include <vector>

#include "capture_options.h"
#include "module_timeline.h"
#include "play_capture.h"
#include "times_capture.h"

namespace {
constexpr const char* ModuleFile = "pakuri2.s3m";

void onStopSignal(int) { requestCaptureStop(); }

std::string run(const CaptureOptions& options) {
  if (options.timesMode()) {
    std::vector<float> times;
    std::string error = readSongTimes(options.timesFile, times);
    if (error.empty()) error = captureTimes(times, options.rawFile);
    return error;
  }
  ModuleTimeline song;
  const std::string error = song.load(ModuleFile);
  if (!error.empty()) return error;
  return capturePlaying(options, song);
}
}  // namespace

int main(int argc, char** argv) {
  CaptureOptions options;
  const std::string problem = parseCaptureOptions(argc, argv, options);
  if (problem == "help") {
    std::fputs(CaptureUsage, stdout);
    return 0;
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "tarn-capture: %s\n%s", problem.c_str(), CaptureUsage);
    return 2;
  }
  // A closed encoder pipe is reported as a write error, not a silent death; an
  // interruption stops the capture and removes its unfinished outputs.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  const std::string error = run(options);
  if (!error.empty()) {
    std::fprintf(stderr, "tarn-capture: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
