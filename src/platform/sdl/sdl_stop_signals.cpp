/*
 * Keeps a stop signal's number for polling, or ends the program at once while a box waits.
 */
#include "sdl_stop_signals.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t stopSignal = 0;
volatile std::sig_atomic_t inBox = 0;

void onStopSignal(int number) {
  stopSignal = number;
  if (!inBox) return;
  std::signal(number, SIG_DFL);
  std::raise(number);
}
}  // namespace

void installStopSignals() {
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
}

void setWaitingInBox(bool waiting) {
  // Set before stopSignal is tested, so a signal arriving between the two still ends the program.
  inBox = waiting ? 1 : 0;
  if (waiting && stopSignal != 0) onStopSignal(stopSignal);  // one came just before
}
int stopSignalNumber() { return stopSignal; }
