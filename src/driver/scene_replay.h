#pragma once
// Going on from another moment (the web page's links and keys): the scenes that carry
// state from frame to frame need the frames before the moment drawn first, unseen, as a
// run from the start draws them.
#include <memory>
#include <vector>

#include "driver/demo.h"

// A fresh demo with demo's pictures and its precalculations, which has drawn the frames
// at times (of the tunnel, only the steps that decide its kept textures): it then holds
// what a run from the start carries into the next frame (the scenes before are never
// drawn again, so their state does not matter). Null when the sphere scene's grid cannot
// be allocated.
std::unique_ptr<Demo> replayedDemo(const Demo& demo, const std::vector<float>& times);
