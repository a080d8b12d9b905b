// tarn-assetgen DIR: writes the demo's ten pictures and its music module into DIR.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "asset_files.h"
#include "platform/posix/standard_streams.h"
#include "platform/posix/stop_signals.h"

namespace {
// Ctrl-C, a hang-up or kill: the file being written is finished (each takes a fraction
// of a second), no other is begun, and no temporary file is left.
volatile std::sig_atomic_t stopSignal = 0;
void onStopSignal(int number) { stopSignal = number; }

void printUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: tarn-assetgen DIR\n"
               "Writes the demo's pictures and music into DIR (created if missing):\n");
  for (const assetgen::AssetFile& file : assetgen::assetFiles()) std::fprintf(to, "  %s\n", file.name);
}

}  // namespace

int main(int argc, char** argv) {
  reopenClosedStandardStreams();
  installStopSignalHandler(onStopSignal);
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    printUsage(stdout);
    return 0;
  }
  if (argc != 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
    if (argc >= 2 && argv[1][0] == '-') std::fprintf(stderr, "tarn-assetgen: unknown option '%s'\n", argv[1]);
    else std::fprintf(stderr, "tarn-assetgen: expected exactly one output directory\n");
    printUsage(stderr);
    return 2;
  }
  try {
    const std::string error = assetgen::writeAssets(argv[1], [] { return stopSignal != 0; });
    if (stopSignal != 0) {
      std::fprintf(stderr, "tarn-assetgen: interrupted; the files not reached were left as they were\n");
      return 128 + stopSignal;
    }
    if (!error.empty()) {
      std::fprintf(stderr, "tarn-assetgen: %s\n", error.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tarn-assetgen: unexpected failure: %s\n", e.what());
    return 1;
  }
  return 0;
}
