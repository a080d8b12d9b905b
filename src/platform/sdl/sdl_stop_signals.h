#pragma once
// SIGINT and SIGTERM (Ctrl-C, timeout, kill) end the demo as Escape does: the message
// pump takes them as the quit message (tear-down writes the log's closing line) and the
// program exits 128 + the signal's number. While a box waits inside SDL for its answer
// (the start-up question, a message box), nothing pumps: there they end the program at
// once, as they would by default.
void installStopSignals();
void setWaitingInBox(bool waiting);
int stopSignalNumber();  // 0 when none has arrived
