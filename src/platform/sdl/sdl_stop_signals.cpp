#include "sdl_stop_signals.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t stopSignal = 0;
volatile std::sig_atomic_t pumped = 0;

void onStopSignal(int number) {
  stopSignal = number;
  if (pumped) return;
  std::signal(number, SIG_DFL);
  std::raise(number);
}
}  // namespace

void installStopSignals() {
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
}

void setStopSignalsPumped(bool isPumped) { pumped = isPumped ? 1 : 0; }
int stopSignalNumber() { return stopSignal; }
