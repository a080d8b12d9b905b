// tarn on the desktop: the shared entry over the SDL2 and libopenmpt back ends.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "driver/entry.h"

int main() {
  SDL_SetMainReady();
  const int result = runDemo(nullptr);
  SDL_Quit();
  return result;
}
