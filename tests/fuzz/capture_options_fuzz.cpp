// Fuzz target: any command line (arguments separated by NUL bytes) for tarn-capture.
// The parser answers with options it can run, "help", or one line naming the problem;
// accepted options are always within their documented ranges.
#include <cstdint>
#include <string>
#include <vector>

#include "capture_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::vector<std::string> args = {"tarn-capture"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += char(bytes[i]);
    }
  }
  if (!current.empty()) args.push_back(current);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  CaptureOptions o;
  const std::string result = parseCaptureOptions(int(args.size()), argv.data(), o);
  if (result == "help") return 0;
  if (!result.empty()) {
    // One short line: what the user sees before "; see --help".
    if (result.find('\n') != std::string::npos || result.size() > 300) __builtin_trap();
    return 0;
  }
  if (o.fps < 1 || o.fps > 1000 || o.scale < 1 || o.scale > 16) __builtin_trap();
  if (!(o.start >= 0) || !(o.duration == -1 || o.duration > 0)) __builtin_trap();
  if (o.fromOrder >= 0 && o.toOrder >= 0 && !(o.toOrder > o.fromOrder)) __builtin_trap();
  // A value that begins with "--" is an option the user meant, never a file name.
  for (const std::string* file : {&o.timesFile, &o.rawFile, &o.videoFile, &o.pngDir, &o.wavFile,
                                  &o.contactSheetFile, &o.songTimesFile})
    if (file->compare(0, 2, "--") == 0) __builtin_trap();
  if (o.timesMode()) {
    if (o.rawFile.empty() || !o.videoFile.empty() || !o.pngDir.empty() || !o.wavFile.empty())
      __builtin_trap();
  } else if (o.rawFile.empty() && o.videoFile.empty() && o.pngDir.empty() && o.wavFile.empty() &&
             o.contactSheetFile.empty() && o.songTimesFile.empty()) {
    __builtin_trap();
  }
  return 0;
}
