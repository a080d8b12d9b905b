#pragma once
// Which scene draws a frame, by song time, and what each scene carries from one frame to
// the next. This is the one place that says so: the frame pass, the capture's threads, the
// web page (through the module's exports) and the digest script (through tarn-capture
// --scenes) all take it from here. Each threshold is a strict less-than on the frame's
// float t, compared as a double, so a boundary value belongs to the later scene.
#include <cstdint>

#include "base/random15.h"

enum class SceneStep : uint8_t { Title, WhiteFlash, Tunnel, Spheres, Finale };

// What a scene's frame depends on besides t.
enum class SceneState : uint8_t {
  None,   // nothing: each frame can be drawn on its own (the flash, the finale)
  Whole,  // the scene's own state, which every frame reads and rewrites: its frames must be
          // drawn in order on one Demo (the title's field, noise and the shared random15;
          // the spheres' grid and generator)
  Kept,   // a small part (the texture each tunnel grid point keeps), which the scene's
          // trace alone carries on and which it saves and restores (tunnel_kept.h)
};

struct Scene {
  SceneStep step;
  const char* name;  // "title", "flash", "tunnel", "spheres", "finale"
  double end;        // the song time the next scene begins at (the last: infinity)
  SceneState state;
};

// The scenes in song order; a frame at t belongs to the first whose end is above t (the
// last, when none is: also a NaN).
constexpr int SceneCount = 5;
extern const Scene Scenes[SceneCount];

// Scenes[sceneIndex(t)] draws the frame at t.
int sceneIndex(float t);
inline const Scene& sceneAt(float t) { return Scenes[sceneIndex(t)]; }
// The song time the scene at index begins at (0 for the first).
double sceneBegins(int index);

struct ScheduledStep {
  SceneStep step;
  float first = 0;   // the step's argument (t for the title)
  float second = 0;  // the title's brightness b
};

// Picks the step for t and computes its arguments, drawing from random the numbers the
// title rows need (one below t = 2, two from 2 to 8, none elsewhere).
ScheduledStep scheduleFor(float t, Random15& random);
