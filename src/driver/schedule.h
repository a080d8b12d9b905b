#pragma once
// Which scene step draws a frame, by song time. Each threshold is a strict less-than on
// the frame's float t, so a boundary value belongs to the later row.
#include "base/random15.h"

enum class SceneStep { Title, WhiteFlash, Tunnel, Spheres, Finale };

struct ScheduledStep {
  SceneStep step;
  float first = 0;   // the step's argument (t for the title)
  float second = 0;  // the title's brightness b
};

// Picks the step for t and computes its arguments, drawing from random the numbers the
// title rows need (one below t = 2, two from 2 to 8, none elsewhere).
ScheduledStep scheduleFor(float t, Random15& random);
