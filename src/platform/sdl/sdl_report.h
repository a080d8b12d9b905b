#pragma once
// How the SDL back end reports a problem: one log line and the same text on stderr,
// since the user may be looking at either (or at a terminal with no display at all).
#include <string>

// Where to look when the demo can't be seen or heard here.
constexpr const char* WatchAnywayHint =
    "To watch it anyway: run it in a virtual display (xvfb-run -a build/default/tarn, with "
    "SDL_AUDIODRIVER=dummy when there is no sound device) or render it to a video file "
    "(build/default/tarn-capture --video tarn.mp4, in build/default/run).";

// Logs "what\n" and prints "tarn: what" on stderr.
void reportProblem(const std::string& what);

// The last SDL error as text.
std::string sdlError();
