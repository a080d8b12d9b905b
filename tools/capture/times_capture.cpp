#include "times_capture.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "driver/demo.h"
#include "driver/frame_pass.h"
#include "raw_frame.h"

std::string readSongTimes(const std::string& path, std::vector<float>& times) {
  std::ifstream in(path);
  if (!in) return "cannot read times file \"" + path + "\": " + std::strerror(errno);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    const char* start = line.c_str() + first;
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\r')) ++end;
    if (end == start || *end != '\0' || !std::isfinite(value))
      return path + ":" + std::to_string(number) + ": not a song time: \"" + line + "\"";
    // The frame loop holds song time as a 32-bit float.
    times.push_back(static_cast<float>(value));
  }
  return {};
}

std::string captureTimes(const std::vector<float>& times, const std::string& rawPath) {
  std::unique_ptr<Demo> demo = makeDemo();
  std::string error = prepareDemo(*demo);
  if (!error.empty()) return error;

  FILE* out = std::fopen(rawPath.c_str(), "ab");
  if (!out) return "cannot write \"" + rawPath + "\": " + std::strerror(errno);
  const long startSize = std::ftell(out);

  for (float t : times) {
    runFramePass(*demo, t);
    if (!writeRawFrame(out, demo->screenPixels())) {
      error = "cannot write \"" + rawPath + "\": " + std::strerror(errno);
      break;
    }
  }
  if (std::fclose(out) != 0 && error.empty())
    error = "cannot write \"" + rawPath + "\": " + std::strerror(errno);
  if (!error.empty() && startSize >= 0) {
    // Leave only whole frames behind: cut back to where this run started.
    std::error_code ignored;
    std::filesystem::resize_file(rawPath, static_cast<uintmax_t>(startSize), ignored);
  }
  return error;
}
