#pragma once
// Ctrl-C, Ctrl-\, a hang-up, timeout and kill (platform/posix/stop_signals.h) only set a
// flag. Every loop of the capture that can take long (the frames, the song's
// pre-rendering, a read or a write that may wait on a pipe) checks it at least every
// tenth of a second, stops there, leaves whole frames and no temporary file, and the
// program exits 128 + the signal's number.
#include <string>

// Installs the handlers (without SA_RESTART, so a waiting call returns at once).
void installStopSignals();
bool stopRequested();
int stopSignalNumber();  // 0 when none has arrived
void requestStop(int signalNumber);

// What a stopped step returns in place of an error message.
constexpr const char* InterruptedMessage = "interrupted";
inline bool isInterruption(const std::string& message) { return message == InterruptedMessage; }
