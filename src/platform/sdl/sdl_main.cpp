// tarn on the desktop: the shared entry over the SDL2 and libopenmpt back ends.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdlib>

#include "driver/entry.h"
#include "platform/posix/standard_streams.h"
#include "sdl_server_wait.h"
#include "sdl_stop_signals.h"

int main() {
  reopenClosedStandardStreams();
  // The demo's own handlers, not SDL's (which would turn a signal into a quiet exit 0).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  installStopSignals();
  // The demo writes nothing but tarn.log in its working directory: keep the OpenGL
  // driver from filling a shader cache in the user's home (unless the user asks for one).
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  SDL_SetMainReady();
  const int result = runDemo(nullptr);
  // A server call left waiting holds part of SDL: shutting SDL down would wait with it.
  if (!abandonedServerCall()) SDL_Quit();
  return stopSignalNumber() != 0 ? 128 + stopSignalNumber() : result;
}
