// tarn in a web page: the page calls tarn_web_run once the pictures and the module are in
// the in-memory file system, and again for "play again". The shared entry sequence runs
// as on the desktop; its waits (the question, each animation frame, the sound output)
// return to the browser in between.
#include <emscripten/emscripten.h>

#include "driver/entry.h"

extern "C" EMSCRIPTEN_KEEPALIVE int tarn_web_run() { return runDemo(nullptr); }
