#include "sdl_report.h"

#include <SDL.h>

#include <cstdio>

#include "platform/services.h"

void reportProblem(const std::string& what) {
  logLine((what + "\n").c_str());
  std::fprintf(stderr, "tarn: %s\n", what.c_str());
}

std::string sdlError() {
  const char* error = SDL_GetError();
  return error && *error ? error : "no reason given";
}
