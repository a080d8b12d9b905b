// Fuzz target: any bytes as a times file. Read in one piece or in two at any split, the
// stream gives the same times and the same message; every time it takes is a float the
// frame loop can hold, every line it takes or refuses is what the one-line parser says,
// and a message stays one short line however long the input.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "song_time_lines.h"

namespace {
struct Outcome {
  std::vector<float> times;
  std::string error;
};

Outcome readAll(const char* data, size_t size, size_t split) {
  Outcome out;
  SongTimeLines lines("f", [&](float t) {
    out.times.push_back(t);
    return std::string();
  });
  out.error = lines.feed(data, split);
  if (out.error.empty()) out.error = lines.feed(data + split, size - split);
  if (out.error.empty()) out.error = lines.finish();
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const char* data = reinterpret_cast<const char*>(bytes);
  const Outcome whole = readAll(data, size, size);
  const Outcome split = readAll(data, size, size ? bytes[0] % (size + 1) : 0);
  if (whole.error != split.error || whole.times.size() != split.times.size()) __builtin_trap();
  for (size_t i = 0; i < whole.times.size(); ++i)
    if (!std::isfinite(whole.times[i]) ||
        std::memcmp(&whole.times[i], &split.times[i], sizeof(float)) != 0)
      __builtin_trap();
  if (whole.error.size() > 300 || whole.error.find('\n') != std::string::npos) __builtin_trap();

  // Line by line, the parser agrees with the stream up to the first refusal.
  size_t taken = 0, begin = 0;
  while (begin <= size) {
    size_t end = begin;
    while (end < size && data[end] != '\n') ++end;
    if (end == size && begin == size) break;
    const std::string line(data + begin, end - begin);
    float t = 0;
    bool blank = false;
    const bool ok = line.size() <= SongTimeLines::MaxLineBytes && parseSongTimeLine(line, t, blank);
    if (!ok && !blank) {
      if (whole.error.empty() || taken != whole.times.size()) __builtin_trap();
      return 0;
    }
    if (ok) {
      if (taken >= whole.times.size() || std::memcmp(&t, &whole.times[taken], sizeof t) != 0)
        __builtin_trap();
      ++taken;
    }
    begin = end + 1;
  }
  if (!whole.error.empty() || taken != whole.times.size()) __builtin_trap();
  return 0;
}
