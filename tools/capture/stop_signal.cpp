#include "stop_signal.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int number) { stopSignal = number; }
}  // namespace

#ifdef _WIN32
void installStopSignals() {
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
}
#else
void installStopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read or write returns EINTR
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A closed encoder pipe is reported as a write error, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
}
#endif

bool stopRequested() { return stopSignal != 0; }
int stopSignalNumber() { return stopSignal; }
void requestStop(int signalNumber) { stopSignal = signalNumber; }
