// Message boxes and the cursor, through SDL.
#include "sdl_dialogs.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/port.h"
#include "platform/services.h"
#include "sdl_report.h"
#include "sdl_stop_signals.h"

namespace {
std::string questionNote;
}  // namespace

const std::string& questionProblem() { return questionNote; }

int askYesNo(const char* text, const char* caption) {
  // With no display there is no one to ask, and trying a box only prints the box
  // helper's own complaints: answer for a window, quietly (the video set-up then says
  // the one thing that matters, that there is no display).
  if (!displayProblem().empty()) {
    questionNote =
        "no display: the question \"" + std::string(text) + "\" was not asked: running in a window";
    return 0;
  }
  // Return answers Yes and Escape answers No, as the two buttons' defaults. SDL's own
  // box (X11) binds no other keys, so y and n cannot answer it; the mouse can.
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
  };
  const SDL_MessageBoxData box = {
      SDL_MESSAGEBOX_INFORMATION, nullptr, caption, text, 2, buttons, nullptr};
  int answer = 0;
  setWaitingInBox(true);
  const int shown = boxEndedByStop() ? -1 : SDL_ShowMessageBox(&box, &answer);
  setWaitingInBox(false);
  endIfStopped();
  if (shown < 0) {
    // No display, or no fonts for the box: a window is the safe answer.
    questionNote = "the question \"" + std::string(text) + "\" could not be shown (" + sdlError() +
                   "): running in a window";
    std::fprintf(stderr, "tarn: %s\n", questionNote.c_str());
    return 0;
  }
  return answer == 1 ? 1 : 0;  // closing the box answers No
}

void showMessageBox(const char* text, const char* caption) {
  std::fprintf(stderr, "tarn: %s: %s\n", caption, text);
  setWaitingInBox(true);
  if (!boxEndedByStop()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
  setWaitingInBox(false);
  endIfStopped();
}

void hideCursor() { SDL_ShowCursor(SDL_DISABLE); }
