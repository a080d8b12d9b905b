/*
 * Defines the three service pointers, null until other code assigns them.
 */
#include "platform/services.h"

PrecisionTimer* theTimer = nullptr;
DemoLog* theLog = nullptr;
videowin* theVideoWindow = nullptr;
