#pragma once
// The three program-wide services: created once at start-up in this order (timer, log,
// video window) and freed at tear-down. A null timer or log makes every use a no-op.
#include "platform/demo_log.h"
#include "platform/precision_timer.h"

class videowin;

extern PrecisionTimer* theTimer;
extern DemoLog* theLog;
extern videowin* theVideoWindow;

// Writes message to the log when there is one.
inline void logLine(const char* message) {
  if (theLog) theLog->write(message);
}
