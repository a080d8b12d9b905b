// tarn on the desktop: the shared entry over the SDL2 and libopenmpt back ends.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdlib>

#include "driver/entry.h"

int main() {
  // The demo writes nothing but tarn.log in its working directory: keep the OpenGL
  // driver from filling a shader cache in the user's home (unless the user asks for one).
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  SDL_SetMainReady();
  const int result = runDemo(nullptr);
  SDL_Quit();
  return result;
}
