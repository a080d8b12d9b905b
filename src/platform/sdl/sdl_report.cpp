#include "sdl_report.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/services.h"
#include "sdl_server_wait.h"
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

// What connecting to the display waits on, for the message when it does not answer.
std::string displayServer() {
  if (isSet("DISPLAY")) return "the display server at " + std::string(SDL_getenv("DISPLAY"));
  if (isSet("WAYLAND_DISPLAY"))
    return "the Wayland display server at " + std::string(SDL_getenv("WAYLAND_DISPLAY"));
  return "the display server";
}
}  // namespace

std::string displayProblem() {
  static std::string silent;  // a server that did not answer is not asked again
  if (!silent.empty()) return silent;
  const bool asked = isSet("SDL_VIDEODRIVER");
  if (!asked && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  auto error = std::make_shared<std::string>();  // SDL's errors are kept per thread
  const std::string server = displayServer();
  switch (callServer([error] {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) *error = sdlError();
  })) {
    case ServerAnswer::Answered:
      break;
    case ServerAnswer::Stopped:
      endIfStopped();
      return "stopped";
    case ServerAnswer::Quit:  // not asked (there is no window yet); as no answer
    case ServerAnswer::Silent:
      silent = server + " does not answer in " + std::to_string(ServerAnswerSeconds) + " s";
      return silent;
  }
  if (!error->empty()) return *error;
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  if (name == "offscreen" || name == "dummy") {
    if (!asked || name != SDL_getenv("SDL_VIDEODRIVER"))
      return "SDL found only its " + name + " video driver";
  }
  return "";
}
