#pragma once
// Seconds since start, for the log's time stamps. One implementation per port, linked
// into tarn_timer: precision_timer_steady.cpp (the standard library's steady clock) on
// most, the performance counter on Windows. The scenes never use it: their time is the
// music's.
#include <cstdint>

class PrecisionTimer {
 public:
  PrecisionTimer();
  ~PrecisionTimer() = default;
  PrecisionTimer(const PrecisionTimer&) = delete;
  PrecisionTimer& operator=(const PrecisionTimer&) = delete;

  // Seconds elapsed since construction; 0 when the counter could not be read.
  double seconds() const;

 private:
  int64_t frequency = 0;   // counter ticks per second; 0 when construction failed
  int64_t startCount = 0;  // counter value taken at construction
};
