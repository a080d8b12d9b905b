/*
 * Turns a count of drawn frames into progress text. Calls to update feed timed samples to the rate
 * window and print when a report is due, while finish prints regardless of the interval and uses
 * the whole run's average. Both go through report, which derives the numbers, and describe, which
 * formats them. Quiet style returns before any sampling or output.
 */
#include "progress_meter.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

// A ring buffer: the oldest sample goes once the second oldest alone spans the window. With
// samples at 0, 1, ... 6 s, the one at 0 is dropped and the one at 1 s stays, a span of 5 s.
void RecentRate::add(double seconds, uint64_t frames) {
  if (count_ == Slots) first_ = (first_ + 1) % Slots, --count_;  // callers sample slower
  samples_[(first_ + count_) % Slots] = {seconds, frames};
  ++count_;
  // Keep one sample at or beyond the window's edge, so the span covers the window.
  while (count_ > 2 && seconds - at(1).seconds >= WindowSeconds)
    first_ = (first_ + 1) % Slots, --count_;
}

double RecentRate::perSecond() const {
  if (count_ < 2) return 0;
  const Sample& oldest = at(0);
  const Sample& newest = at(count_ - 1);
  const double span = newest.seconds - oldest.seconds;
  return span > 0 ? double(newest.frames - oldest.frames) / span : 0;
}

ProgressMeter::ProgressMeter(Style style, uint64_t firstWritten, uint64_t endFrame, int fps,
                             FILE* out)
    : style_(style),
      firstWritten_(std::min(firstWritten, endFrame)),
      end_(endFrame),
      fps_(fps),
      out_(out),
      started_(Clock::now()),
      lastReport_(started_),
      lastSample_(started_) {
  // The baseline at the start, so that the first timed sample already yields a rate.
  rate_.add(0, 0);
}

ProgressMeter::Style ProgressMeter::styleFor(FILE* out, bool quiet) {
  if (quiet) return Style::Quiet;
  return isatty(fileno(out)) ? Style::Bar : Style::Lines;
}

namespace {
std::string clockText(double seconds) {
  // Clamped before rounding so the value fits a 32-bit long. Minutes are not split into hours:
  // 3725 s gives "62:05".
  const long s = std::lround(std::min(std::max(0.0, seconds), 1e9));
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}
}  // namespace

std::string ProgressMeter::describe(uint64_t written, uint64_t total, float songTime, double speed,
                                    double secondsLeft, bool withBar) {
  // An empty span counts as complete, which avoids dividing by zero; the min keeps the bar within
  // Width. 50 of 200 fills int(7.5) = 7 cells.
  const double fraction = total ? double(std::min(written, total)) / double(total) : 1.0;
  std::string text;
  if (withBar) {
    constexpr int Width = 30;
    const int filled = int(fraction * Width);
    text = "[" + std::string(filled, '#') + std::string(Width - filled, '-') + "] ";
  }
  char line[160];
  std::snprintf(line, sizeof line, "%llu/%llu frames  song time %.3f  %.2fx real time  %s left",
                static_cast<unsigned long long>(written), static_cast<unsigned long long>(total),
                static_cast<double>(songTime), speed, clockText(secondsLeft).c_str());
  return text + line;
}

double ProgressMeter::secondsSinceStart(Clock::time_point now) const {
  return std::chrono::duration<double>(now - started_).count();
}

void ProgressMeter::update(uint64_t framesDrawn, float songTime) {
  if (style_ == Style::Quiet) return;
  const auto now = Clock::now();
  // Sampled before the report below, so that its rate includes this moment.
  if (now - lastSample_ >= std::chrono::duration<double>(RecentRate::SampleSeconds)) {
    lastSample_ = now;
    rate_.add(secondsSinceStart(now), framesDrawn);
  }
  const auto interval =
      style_ == Style::Bar ? std::chrono::milliseconds(100) : std::chrono::seconds(5);
  if (now - lastReport_ < interval) return;
  lastReport_ = now;
  report(framesDrawn, songTime, false);
}

void ProgressMeter::finish(uint64_t framesDrawn, float songTime) {
  if (style_ == Style::Quiet) return;
  report(framesDrawn, songTime, true);
}

void ProgressMeter::report(uint64_t framesDrawn, float songTime, bool final) {
  const double elapsed = secondsSinceStart(Clock::now());
  // Frames drawn a second: the recent pace while the run goes on, the whole run's at the
  // end. Frames before the written span are drawn too, at the same cost, so they count.
  const double rate = final ? (elapsed > 0 ? double(framesDrawn) / elapsed : 0) : rate_.perSecond();
  // Clamped so that the unsigned end_ - drawn cannot wrap. Writing 100 to 300 with 150 drawn shows
  // 50/200 and leaves 150 frames; at 60 a second and 30 fps that is 2.00x.
  const uint64_t drawn = std::min(framesDrawn, end_);
  const uint64_t written = drawn > firstWritten_ ? drawn - firstWritten_ : 0;
  const double left = rate > 0 ? double(end_ - drawn) / rate : 0;
  const std::string text =
      describe(written, end_ - firstWritten_, songTime, rate / fps_, left, style_ == Style::Bar);
  // The escape erases what a longer earlier text left behind; only the closing report ends the
  // line.
  if (style_ == Style::Bar)
    std::fprintf(out_, "\r%s\x1b[K%s", text.c_str(), final ? "\n" : "");
  else
    std::fprintf(out_, "tarn-capture: %s\n", text.c_str());
  std::fflush(out_);
}
