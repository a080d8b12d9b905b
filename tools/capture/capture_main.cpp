// tarn-capture: renders the demo offline, frame-exact. Two modes: --times (given song
// times, raw frames; the exact-output contract) and the demo as it plays, timed by the
// module rendered offline, to video, PNGs, WAV, raw frames and a contact sheet.
#include <cstdio>
#include <string>

#include "capture_options.h"
#include "driver/schedule.h"
#include "last_resort.h"
#include "module_timeline.h"
#include "output_paths.h"
#include "platform/posix/standard_streams.h"
#include "play_capture.h"
#include "stop_signal.h"
#include "times_capture.h"

namespace {
// --scenes: the driver's scenes in song order, one a line: the name, the song times it
// begins and ends at (exact doubles; a frame's float t is compared with them as a
// double), and what it carries from frame to frame (none, whole, kept).
int listScenes() {
  const char* const states[] = {"none", "whole", "kept"};
  for (int i = 0; i < SceneCount; ++i)
    std::printf("%s %.17g %.17g %s\n", Scenes[i].name, sceneBegins(i), Scenes[i].end,
                states[int(Scenes[i].state)]);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

std::string capture(const CaptureOptions& options) {
  if (options.timesMode()) return captureTimes(options.timesFile, options.rawFile);
  ModuleTimeline song;
  const std::string error = song.load(ModuleFileName);
  if (!error.empty()) return error;
  return capturePlaying(options, song);
}

int run(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--scenes") return listScenes();
  CaptureOptions options;
  std::string problem = parseCaptureOptions(argc, argv, options);
  if (problem == "help") {
    std::fputs(CaptureUsage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (problem.empty()) problem = checkOutputPaths(options);
  if (!problem.empty()) {
    std::fprintf(stderr, "tarn-capture: %s; see --help\n", problem.c_str());
    return 2;
  }
  const std::string error = capture(options);
  if (stopRequested()) {
    std::fprintf(stderr, "tarn-capture: %s\n",
                 isInterruption(error) || error.empty() ? InterruptedMessage : error.c_str());
    return 128 + stopSignalNumber();
  }
  if (!error.empty()) {
    std::fprintf(stderr, "tarn-capture: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  reopenClosedStandardStreams();
  installStopSignals();
  return runReportingFailures([&] { return run(argc, argv); });
}
