#pragma once
// Progress of a capture on stderr: a bar redrawn in place on a terminal, a plain line
// every few seconds otherwise (logs, pipes), nothing when quiet. Each report gives the
// frames done, the song time, the speed as a multiple of real time and the time left.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

class ProgressMeter {
 public:
  enum class Style { Bar, Lines, Quiet };
  ProgressMeter(Style style, uint64_t totalFrames, int fps, FILE* out = stderr);

  // Called after each frame; reports only when due.
  void update(uint64_t framesDone, float songTime);
  // The closing report.
  void finish(uint64_t framesDone, float songTime);

  // The text of one report (without line ending).
  static std::string describe(uint64_t done, uint64_t total, float songTime, int fps,
                              double elapsedSeconds, bool withBar);

  static Style styleFor(FILE* out, bool quiet);

 private:
  void report(uint64_t framesDone, float songTime, bool final);
  using Clock = std::chrono::steady_clock;
  Style style_;
  uint64_t total_;
  int fps_;
  FILE* out_;
  Clock::time_point started_, lastReport_;
};
