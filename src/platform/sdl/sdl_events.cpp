// The message pump: Escape, closing the window and a stop signal are the quit message.
#include <SDL.h>

#include "platform/port.h"
#include "sdl_stop_signals.h"

namespace {
// The key that answered the start-up question may still be down when the demo's window
// takes the focus (a press lasts longer than the window takes to appear), and SDL then
// reports it as pressed: an Escape down at the focus counts only once it has been let
// go and pressed again, and a held key's repeats are never a press.
bool escapeHeldAtFocus = false;
}  // namespace

bool drainMessages() {
  static bool quit = false;
  if (stopSignalNumber() != 0) quit = true;  // a stop signal: as Escape
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) quit = true;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
      escapeHeldAtFocus = SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_ESCAPE] != 0;
    if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE) escapeHeldAtFocus = false;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat &&
        !escapeHeldAtFocus)
      quit = true;
  }
  return quit;
}
