// tarn-capture for platforms without the playing capture (Windows): the exact-output
// contract alone, --times FILE --raw OUT, so frames can be compared across platforms.
#include <cstdio>
#include <string>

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

// Returns the exit status: 0 when done or after the help, 1 for a failed capture, 2 for a wrong
// command line.
int run(int argc, char** argv) {
  std::string timesFile, rawFile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last, without its value, falls through to the "unexpected" message; a
    // repeated option keeps its last value.
    if ((arg == "--times" || arg == "--raw") && i + 1 < argc) {
      (arg == "--times" ? timesFile : rawFile) = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "tarn-capture: unexpected '%s'; see --help\n", arg.c_str());
      return 2;
    }
  }
  if (timesFile.empty() || rawFile.empty()) {
    std::fprintf(stderr, "tarn-capture: give --times FILE and --raw OUT; see --help\n");
    return 2;
  }
  installStopSignals();
  const std::string error = captureTimes(timesFile, rawFile);
  if (!error.empty()) std::fprintf(stderr, "tarn-capture: %s\n", error.c_str());
  // Checked before the error, so a stop decides the status even if the capture completed: SIGINT,
  // number 2, gives 130.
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
