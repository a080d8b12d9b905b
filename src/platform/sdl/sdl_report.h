#pragma once
// How the SDL back end reports a problem: one log line and the same text on stderr,
// since the user may be looking at either (or at a terminal with no display at all).
#include <string>

// Where to look when the demo can't be seen or heard here. It names no folder: the
// program can't know where it was built (scripts/run-demo adds this build's paths).
constexpr const char* WatchAnywayHint =
    "To watch it anyway: in a virtual display with SDL's silent dummy sound driver "
    "(SDL_AUDIODRIVER=dummy xvfb-run -a tarn, in the folder with its pictures and music), or "
    "as a video file made there by tarn-capture --video tarn.mp4 --video-quality small "
    "(about 41 MB).";

// Logs "what\n" and prints "tarn: what" on stderr.
void reportProblem(const std::string& what);

// The last SDL error as text.
std::string sdlError();

// Why there is no display to show on, or "" when there is one. No DISPLAY nor
// WAYLAND_DISPLAY (and no SDL_VIDEODRIVER) means none, found without starting SDL's
// video, whose Wayland attempt would print its own complaint. Otherwise SDL's video is
// started: it falls back to drivers that draw nowhere (offscreen, dummy) when there is
// no display, and those count only when asked for by name (SDL_VIDEODRIVER).
std::string displayProblem();
