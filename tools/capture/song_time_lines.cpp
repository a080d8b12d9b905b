#include "song_time_lines.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "capture_options.h"

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The start of a line for a message: at most 40 bytes, unprintable ones escaped.
std::string quoted(const std::string& line, bool cut) {
  constexpr size_t Shown = 40;
  std::string out = "\"";
  for (size_t i = 0; i < line.size() && i < Shown; ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += char(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  out += '"';
  if (cut || line.size() > Shown) out += " (cut short)";
  return out;
}

// The line without the spaces, tabs and CRs around it.
std::string trimmed(const std::string& line) {
  size_t first = 0, end = line.size();
  while (first < end && isSpace(line[first])) ++first;
  while (end > first && isSpace(line[end - 1])) --end;
  return line.substr(first, end - first);
}

// The line's number, if it is written as one (whatever its size).
bool decimalIn(const std::string& text, double& value) {
  return text.find('\0') == std::string::npos && parseDecimal(text.c_str(), value, true);
}
}  // namespace

bool parseSongTimeLine(const std::string& line, float& time, bool& blank) {
  const std::string text = trimmed(line);
  blank = text.empty();
  double value = 0;
  if (blank || !decimalIn(text, value)) return false;
  if (!(std::fabs(value) <= FLT_MAX)) return false;  // beyond a float, or infinite
  time = static_cast<float>(value);  // the frame loop holds song time as a 32-bit float
  return true;
}

SongTimeLines::SongTimeLines(std::string fileName, std::function<std::string(float)> onTime)
    : fileName_(std::move(fileName)), onTime_(std::move(onTime)) {}

std::string SongTimeLines::feed(const char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      std::string error = endLine();
      if (!error.empty()) return error;
      continue;
    }
    if (line_.size() == MaxLineBytes) {
      // Refused at once: an endless line (a device that never ends) is not waited for.
      tooLong_ = true;
      return endLine();
    }
    line_ += data[i];
  }
  return {};
}

std::string SongTimeLines::finish() {
  return line_.empty() && !tooLong_ ? std::string() : endLine();
}

std::string SongTimeLines::endLine() {
  const std::string where = fileName_ + ":" + std::to_string(number_) + ": ";
  if (tooLong_)
    return where + "not a song time (longer than " + std::to_string(MaxLineBytes) +
           " bytes): " + quoted(line_, true);
  float time = 0;
  bool blank = false;
  const bool ok = parseSongTimeLine(line_, time, blank);
  if (!ok && !blank) {
    double value = 0;
    const bool outOfRange = decimalIn(trimmed(line_), value);
    return where + "not a song time: " + quoted(line_, false) +
           (outOfRange ? " (beyond the range of a 32-bit float)" : "");
  }
  line_.clear();
  ++number_;
  return ok ? onTime_(time) : std::string();
}
