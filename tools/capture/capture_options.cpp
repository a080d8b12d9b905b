#include "capture_options.h"

const char* const CaptureUsage =
    "usage: tarn-capture --times FILE --raw OUT\n"
    "  Run in a directory holding the demo's pictures and module.\n"
    "  --times FILE  one song time (in orders) per line; each is one pass of the frame loop\n"
    "  --raw OUT     append each frame's 320x200 pixels to OUT as little-endian 32-bit words\n";

std::string parseCaptureOptions(int argc, char** argv, CaptureOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& into) -> std::string {
      if (i + 1 >= argc) return "option " + arg + " needs a value";
      into = argv[++i];
      return {};
    };
    std::string error;
    if (arg == "--times")
      error = value(options.timesFile);
    else if (arg == "--raw")
      error = value(options.rawFile);
    else if (arg == "--help" || arg == "-h")
      return "help";
    else
      error = "unknown option '" + arg + "'";
    if (!error.empty()) return error;
  }
  if (options.timesFile.empty()) return "nothing to do: give --times FILE";
  if (options.rawFile.empty()) return "--times needs --raw OUT";
  return {};
}
