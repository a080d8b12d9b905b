#include "driver/frame_pass.h"

#include "base/fill_words.h"
#include "base/song_clock.h"
#include "driver/schedule.h"
#include "scenes/spheres/frame_sampling.h"

void WhiteFlash(uint32_t* screen) { FillWords(screen, ScreenWords, 0x00FFFFFF); }

float frameTime(uint32_t positionWord) {
  return static_cast<float>(songTimeFromPosition(positionWord));
}

// Every step draws every word of the screen (the sphere scene's top row black), and the
// rows below the screen are never drawn or shown, so nothing is cleared first: the frames
// are those of clearing the whole frame memory, without writing 300 KB a frame.
void runFramePass(Demo& demo, float t) { runFramePass(demo, t, demo.screenPixels()); }

void runFramePass(Demo& demo, float t, uint32_t* screen) {
  runFramePass(demo, t, screen, tracedInTurn());
}

void runFramePass(Demo& demo, float t, uint32_t* screen, CellTracer& sphereCells) {
  const ScheduledStep s = scheduleFor(t, demo.random);
  switch (s.step) {
    case SceneStep::Title:
      drawTitle(demo.title, demo.pictures, demo.random, screen, s.first, s.second);
      break;
    case SceneStep::WhiteFlash:
      WhiteFlash(screen);
      break;
    case SceneStep::Tunnel:
      tunnelFrame(demo.tunnel, demo.lighting, demo.pictures, screen, s.first);
      break;
    case SceneStep::Spheres:
      sphereSceneFrame(demo.spheres, screen, s.first, sphereCells);
      break;
    case SceneStep::Finale:
      drawFinale(demo.finale, demo.lighting, demo.pictures, screen, s.first);
      break;
  }
}
