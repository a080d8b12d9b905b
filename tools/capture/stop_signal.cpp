/*
 * Holds the latest stop signal's number in one flag, zero until one arrives, for loops to poll.
 */
#include "stop_signal.h"

#include <csignal>

#include "platform/posix/stop_signals.h"

namespace {
volatile std::sig_atomic_t stopSignal = 0;

// Only stores, since little else is allowed inside a signal handler.
void onStopSignal(int number) { stopSignal = number; }
}  // namespace

void installStopSignals() { installStopSignalHandler(onStopSignal); }

bool stopRequested() { return stopSignal != 0; }
int stopSignalNumber() { return stopSignal; }
void requestStop(int signalNumber) { stopSignal = signalNumber; }
