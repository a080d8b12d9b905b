#pragma once
// The stop signals (a hang-up, Ctrl-\, Ctrl-C, kill: platform/posix/stop_signals.h) end
// the demo as Escape does: the message pump takes them as the quit message (tear-down
// writes the log's closing line) and the program exits 128 + the signal's number.
//
// Two kinds of wait pump no messages, and there a signal is handled at once:
// - a box (the start-up question, a message box), which SDL shows from a child process:
//   the signal takes the box away (the child is killed), and the dialog then ends the
//   program; the child also dies with the demo whatever ends it;
// - a call into a display or sound server (connecting, opening the device), which a
//   server that accepts and never answers would hold for ever: the call runs on a thread
//   of its own (sdl_server_wait.h) and the signal ends the waiting demo.

void installStopSignals();
int stopSignalNumber();  // 0 when none has arrived

void setWaitingInBox(bool waiting);
bool boxEndedByStop();  // after a box: a stop signal took it away

// After a stop signal: closes the log (its closing line) and exits 128 + the signal.
void endIfStopped();
