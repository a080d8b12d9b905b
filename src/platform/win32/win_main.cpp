// The Windows entry point: the whole demo is the portable entry sequence; only the
// instance handle is passed on (the command line and show command have no effect).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "driver/entry.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return runDemo(instance); }
