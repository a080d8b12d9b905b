#pragma once
// SIGINT and SIGTERM (Ctrl-C, timeout, kill). Once the message pump runs they end the
// demo as Escape does, at the end of the pass (tear-down writes the log's closing line),
// and the program exits 128 + the signal's number. While nothing pumps messages (the
// start-up question, a message box, which wait inside SDL) they end the program at
// once, as they would by default.
void installStopSignals();
// The pump says whether it is running: only then is the stop left to it.
void setStopSignalsPumped(bool pumped);
int stopSignalNumber();  // 0 when none has arrived
