// tarn-capture: renders the demo offline, frame-exact.
#include <cstdio>
#include <vector>

#include "capture_options.h"
#include "times_capture.h"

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
  std::vector<float> times;
  std::string error = readSongTimes(options.timesFile, times);
  if (error.empty()) error = captureTimes(times, options.rawFile);
  if (!error.empty()) {
    std::fprintf(stderr, "tarn-capture: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
