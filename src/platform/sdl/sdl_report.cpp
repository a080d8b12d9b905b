#include "sdl_report.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/services.h"
#include "sdl_stop_signals.h"

void reportProblem(const std::string& what) {
  logLine((what + "\n").c_str());
  std::fprintf(stderr, "tarn: %s\n", what.c_str());
}

std::string sdlError() {
  const char* error = SDL_GetError();
  return error && *error ? error : "no reason given";
}

namespace {
bool isSet(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value && *value;
}
}  // namespace

std::string displayProblem() {
  const bool asked = isSet("SDL_VIDEODRIVER");
  if (!asked && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  {
    // Connecting waits on the server: a stop signal ends a wait that never ends.
    const char* display = SDL_getenv("DISPLAY");
    const ServerWait wait(display && *display
                              ? "the display server (DISPLAY=" + std::string(display) + ")"
                              : std::string("the display server"));
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return sdlError();
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  if (name == "offscreen" || name == "dummy") {
    if (!asked || name != SDL_getenv("SDL_VIDEODRIVER"))
      return "SDL found only its " + name + " video driver";
  }
  return "";
}
