// The message pump: Escape, closing the window and a stop signal are the quit message.
#include <SDL.h>

#include "platform/port.h"
#include "sdl_stop_signals.h"

bool drainMessages() {
  static bool quit = false;
  if (stopSignalNumber() != 0) quit = true;  // a stop signal: as Escape
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) quit = true;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) quit = true;
  }
  return quit;
}
