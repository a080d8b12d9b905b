#pragma once
// The whole demo's state: one object owns every buffer the scenes keep. The demo, the
// capture tool, the benchmark and each test make their own, so nothing leaks between
// them. It is large (megabytes): allocate it with makeDemo().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/pictures.h"
#include "base/random15.h"
#include "base/screen.h"
#include "driver/schedule.h"
#include "pixel/glow_sprites.h"
#include "scenes/finale/finale_scene.h"
#include "scenes/spheres/sphere_scene.h"
#include "scenes/title/title_scene.h"
#include "scenes/tunnel/tunnel_scene.h"

struct Demo {
  Pictures pictures;
  Random15 random;  // shared by the schedule and the title
  std::vector<uint32_t> frameMemory = std::vector<uint32_t>(FrameMemoryWords, 0);
  Lighting lighting;  // the LightBuffer and its tables, shared by the tunnel and the finale
  TitleScene title;
  TunnelScene tunnel;
  SphereScene spheres;
  FinaleScene finale;

  uint32_t* screenPixels() { return frameMemory.data(); }
};

std::unique_ptr<Demo> makeDemo();

// The start-up precalculations, in order: the sphere scene's set-up, the warp table,
// the tunnel tables, the light tables. False when the sphere grid cannot be allocated.
bool precalculate(Demo& demo);

// Loads the pictures from directory (empty: the working directory), then precalculates.
// Returns an empty string, or the message that stopped it.
std::string prepareDemo(Demo& demo, const std::string& directory = "");

// A demo that draws the frames of the given scenes as prepared would, for drawing them on
// another thread beside it: a copy of what those frames read (the pictures, the light
// tables, the scenes' tables), and the state of each scene that carries its whole state
// from frame to frame (SceneState::Whole) taken out of prepared, which must not draw that
// scene again. The tunnel's kept textures come along as prepared holds them.
std::unique_ptr<Demo> demoForScenes(Demo& prepared, const std::vector<SceneStep>& steps);
