// The log's clock on Windows: the high-resolution performance counter.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/precision_timer.h"

namespace {
void reportNoCounter() {
  MessageBoxA(nullptr, "this machine doesn't support RDTSC (486?).", "error", MB_OK);
}
}  // namespace

// Two readings: the first only proves the counter works, the second is the start.
// Without a counter the box is shown and frequency stays 0, so seconds() reports 0.
PrecisionTimer::PrecisionTimer() {
  LARGE_INTEGER ticksPerSecond, reading;
  if (!QueryPerformanceFrequency(&ticksPerSecond) || ticksPerSecond.QuadPart == 0) {
    reportNoCounter();
    return;
  }
  if (!QueryPerformanceCounter(&reading)) {
    reportNoCounter();
    return;
  }
  QueryPerformanceCounter(&reading);
  frequency = ticksPerSecond.QuadPart;
  startCount = reading.QuadPart;
}

double PrecisionTimer::seconds() const {
  if (frequency == 0) return 0.0;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return (static_cast<double>(now.QuadPart) - static_cast<double>(startCount)) /
         static_cast<double>(frequency);
}
