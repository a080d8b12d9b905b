#pragma once
// One pass of the frame loop without presentation: pick the scene step for t, draw it.
// Every step draws every word of the screen, so the frame is the same whatever the
// memory held before.
#include "driver/demo.h"

void WhiteFlash(uint32_t* screen);

void runFramePass(Demo& demo, float t);

// The same pass drawn into another screen (ScreenWords words) than the demo's own.
void runFramePass(Demo& demo, float t, uint32_t* screen);

// The same again, a sphere frame's cells traced by the given tracer (frame_sampling.h).
void runFramePass(Demo& demo, float t, uint32_t* screen, CellTracer& sphereCells);

// The song time of a position word as the frame loop holds it: a 32-bit float.
float frameTime(uint32_t positionWord);

// The demo ends after the first pass whose t is above order 20; that pass is still drawn
// and shown.
constexpr float LastSongTime = 20.0f;
constexpr bool isLastPass(float t) { return t > LastSongTime; }
