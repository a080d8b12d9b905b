// tarn-capture for platforms without the playing capture (Windows): the exact-output
// contract alone, --times FILE --raw OUT, so frames can be compared across platforms.
#include <cstdio>
#include <string>

#include "capture_options.h"
#include "last_resort.h"
#include "platform/posix/standard_streams.h"
#include "stop_signal.h"
#include "times_capture.h"

namespace {
const char* const Usage =
    "usage: tarn-capture --times FILE --raw OUT\n"
    "  Run in a directory holding the demo's pictures. Each line of FILE is a song time;\n"
    "  each is one pass of the frame loop, its 320x200 pixels appended to OUT as\n"
    "  little-endian 32-bit words. (This build has no playing capture.)\n";

int run(int argc, char** argv) {
  // The full build's parser, so that a repeated option or a value that is really an
  // option is refused alike; only the exact-output contract runs here.
  CaptureOptions options;
  const std::string problem = parseCaptureOptions(argc, argv, options);
  if (problem == "help") {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (problem.empty() && !options.timesMode()) {
    std::fprintf(stderr, "tarn-capture: this build has only --times FILE --raw OUT; see --help\n");
    return 2;
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "tarn-capture: %s; see --help\n", problem.c_str());
    return 2;
  }
  installStopSignals();
  const std::string error = captureTimes(options.timesFile, options.rawFile);
  if (!error.empty()) std::fprintf(stderr, "tarn-capture: %s\n", error.c_str());
  if (stopRequested()) return 128 + stopSignalNumber();
  return error.empty() ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
  // Done before run opens files: POSIX open hands out the lowest free descriptor, so a file could
  // otherwise take the number of a closed standard stream.
  reopenClosedStandardStreams();
  return runReportingFailures([&] { return run(argc, argv); });
}
