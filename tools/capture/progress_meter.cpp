/*
 * Turns counts of finished frames into short status reports. update drops calls that come too soon
 * after the last report, finish reports whatever the interval unless quiet, and both go through
 * report, which times the run and prints what describe composes.
 */
#include "progress_meter.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

ProgressMeter::ProgressMeter(Style style, uint64_t totalFrames, int fps, FILE* out)
    : style_(style), total_(totalFrames), fps_(fps), out_(out), started_(Clock::now()),
      lastReport_(started_) {}

ProgressMeter::Style ProgressMeter::styleFor(FILE* out, bool quiet) {
  if (quiet) return Style::Quiet;
  return isatty(fileno(out)) ? Style::Bar : Style::Lines;
}

namespace {
std::string clockText(double seconds) {
  const long s = std::lround(std::max(0.0, seconds));
  char text[32];
  // 125.4 seconds round to 125 and give 2:05. There is no hours field, so an hour shows as 60:00.
  std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}
}  // namespace

std::string ProgressMeter::describe(uint64_t done, uint64_t total, float songTime, int fps,
                                    double elapsed, bool withBar) {
  const double fraction = total ? double(done) / double(total) : 1.0;
  std::string text;
  if (withBar) {
    constexpr int Width = 30;
    // done must not exceed total, or the count of dashes could turn negative. 45 of 300 frames
    // give 4.5, cut to 4 hashes and 26 dashes.
    const int filled = int(fraction * Width);
    text = "[" + std::string(filled, '#') + std::string(Width - filled, '-') + "] ";
  }
  // 300 of 1200 frames at 50 fps after 3 seconds are 6 seconds of song, so 2.00x, and 3 * 900 /
  // 300 leaves 9 seconds.
  const double speed = elapsed > 0 ? (double(done) / fps) / elapsed : 0;
  const double left = done ? elapsed * double(total - done) / double(done) : 0;
  char line[160];
  std::snprintf(line, sizeof line, "%llu/%llu frames  song time %.3f  %.2fx real time  %s left",
                static_cast<unsigned long long>(done), static_cast<unsigned long long>(total),
                static_cast<double>(songTime), speed, clockText(left).c_str());
  return text + line;
}

void ProgressMeter::update(uint64_t framesDone, float songTime) {
  if (style_ == Style::Quiet) return;
  const auto now = Clock::now();
  const auto interval = style_ == Style::Bar ? std::chrono::milliseconds(100) : std::chrono::seconds(5);
  if (now - lastReport_ < interval) return;
  lastReport_ = now;
  report(framesDone, songTime, false);
}

void ProgressMeter::finish(uint64_t framesDone, float songTime) {
  if (style_ == Style::Quiet) return;
  report(framesDone, songTime, true);
}

void ProgressMeter::report(uint64_t framesDone, float songTime, bool final) {
  const double elapsed = std::chrono::duration<double>(Clock::now() - started_).count();
  const std::string text = describe(framesDone, total_, songTime, fps_, elapsed, style_ == Style::Bar);
  // The carriage return goes back to the line start and the escape sequence clears what a longer
  // earlier text left behind. Without a newline the bar might stay in the buffer, hence the flush.
  if (style_ == Style::Bar)
    std::fprintf(out_, "\r%s\x1b[K%s", text.c_str(), final ? "\n" : "");
  else
    std::fprintf(out_, "tarn-capture: %s\n", text.c_str());
  std::fflush(out_);
}
