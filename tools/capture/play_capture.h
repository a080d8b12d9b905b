#pragma once
// The demo captured as it plays: the module rendered offline times every frame (see
// frame_plan.h), each frame is one pass of the frame loop, and the frames of the chosen
// span go to any combination of raw frames, PNGs, WAV, video, song times and a contact
// sheet. Outputs appear under their names only when the whole capture succeeded.
#include <string>

#include "capture_options.h"
#include "song_timeline.h"

// Pictures are read from the working directory. Returns "" or a message for the user
// (after an interruption: "interrupted: " and what is left).
std::string capturePlaying(const CaptureOptions& options, SongTimeline& song);
