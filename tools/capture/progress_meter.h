#pragma once
// Progress of a capture on stderr: a bar redrawn in place on a terminal, a plain line
// every few seconds otherwise (logs, pipes), nothing when quiet. Each report gives the
// frames written of those the run will write, the song time, the speed as a multiple of
// real time over the last few seconds, and the time left at that speed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

// Frames a second over the last WindowSeconds of a run, from samples of (seconds since
// the start, frames drawn). Short enough to follow a change of pace (the title's cheap
// frames give way to the spheres' dear ones), long enough to be steady.
class RecentRate {
 public:
  static constexpr double WindowSeconds = 5;
  // Samples come at least SampleSeconds apart (the caller's rule); the window then
  // never needs more than Slots of them.
  static constexpr double SampleSeconds = 0.1;

  void add(double seconds, uint64_t frames);
  // Over the window, or since the first sample while the run is younger than that;
  // 0 until two samples stand apart.
  double perSecond() const;

 private:
  struct Sample {
    double seconds;
    uint64_t frames;
  };
  static constexpr int Slots = 64;
  const Sample& at(int i) const { return samples_[(first_ + i) % Slots]; }
  Sample samples_[Slots] = {};
  int first_ = 0, count_ = 0;
};

class ProgressMeter {
 public:
  enum class Style { Bar, Lines, Quiet };
  // The run draws frames 0 to endFrame - 1 and writes [firstWritten, endFrame): the
  // frames before firstWritten are drawn only for the state they carry on.
  ProgressMeter(Style style, uint64_t firstWritten, uint64_t endFrame, int fps, FILE* out = stderr);

  // Called after each frame with the number of frames drawn; reports only when due.
  void update(uint64_t framesDrawn, float songTime);
  // The closing report; its speed is that of the whole run.
  void finish(uint64_t framesDrawn, float songTime);

  // The text of one report (without line ending): `speed` in multiples of real time.
  static std::string describe(uint64_t written, uint64_t total, float songTime, double speed,
                              double secondsLeft, bool withBar);

  static Style styleFor(FILE* out, bool quiet);

 private:
  void report(uint64_t framesDrawn, float songTime, bool final);
  using Clock = std::chrono::steady_clock;
  double secondsSinceStart(Clock::time_point now) const;
  Style style_;
  uint64_t firstWritten_, end_;
  int fps_;
  FILE* out_;
  Clock::time_point started_, lastReport_, lastSample_;
  RecentRate rate_;
};
