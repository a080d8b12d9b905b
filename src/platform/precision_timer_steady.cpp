/*
 * Measures elapsed time on the steady clock in nanoseconds, so changes to the system time don't
 * disturb it.
 */
#include <chrono>

#include "platform/precision_timer.h"

namespace {
int64_t steadyTicks() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

PrecisionTimer::PrecisionTimer() : frequency(1000000000), startCount(steadyTicks()) {}

double PrecisionTimer::seconds() const {
  if (frequency == 0) return 0.0;
  // 1,500,000,000 ticks after construction give 1.5.
  return (static_cast<double>(steadyTicks()) - static_cast<double>(startCount)) /
         static_cast<double>(frequency);
}
